#pragma once

// Ownership of GLib values for the code that calls GLib libraries (libflatpak, GIO). Include it after
// the library's own headers and before any Qt header, so that no Qt macro can rewrite a name in them.
#include <gio/gio.h>

#include <memory>

// Every pointer type without an overload of its own is taken for a GObject.
struct GLibUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
    void operator()(const char** texts) const { g_free(static_cast<gpointer>(texts)); } // a container only
    void operator()(GPtrArray* array) const { g_ptr_array_unref(array); }
    void operator()(GError* error) const { g_error_free(error); }
    void operator()(char* text) const { g_free(text); }
    void operator()(char** texts) const { g_strfreev(texts); }
    void operator()(GKeyFile* keys) const { g_key_file_unref(keys); }
    void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
    void operator()(GVariant* value) const { g_variant_unref(value); }
};

// A GLib value released the way its type asks when it goes out of scope. Null is allowed.
template<typename T>
using Owned = std::unique_ptr<T, GLibUnref>;
