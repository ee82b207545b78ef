# Front door: `make run` and `make test` install what is missing, build, and run.
BUILD ?= build
ARGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 120

# Debian packages needed to build, test and benchmark. libqt6svg6 draws the icon at build time; the
# tools from desktop-file-utils to file check and make the installed files and the Debian package; the
# flatpak command builds and installs the tests' own flatpaks, offline; packagekit (its apt backend) and
# polkitd run on the package tests' private system bus; libappimage reads AppImages, and mksquashfs
# (squashfs-tools) builds the tests' own images. The AT-SPI test runs the window on a virtual display
# (xvfb) with the accessibility bus (at-spi2-core) and asks it through pyatspi (python3-pyatspi).
# lupdate and lrelease (qt6-l10n-tools, with CMake's Qt6LinguistTools from qt6-tools-dev) make the
# window's translations; qt6-translations-l10n holds Qt's own.
PACKAGES := cmake make g++ pkg-config qt6-base-dev libplist-dev libicu-dev libflatpak-dev flatpak trash-cli \
            libqt6svg6 adwaita-icon-theme dbus fonts-dejavu-core qt6-image-formats-plugins \
            desktop-file-utils appstream groff-base lintian dpkg-dev file libappimage-dev squashfs-tools \
            packagekit polkitd ncdu at-spi2-core python3-pyatspi xvfb qt6-l10n-tools qt6-tools-dev \
            qt6-translations-l10n
FUZZ_PACKAGES := clang libclang-rt-14-dev
# The formatting check of the CI gate, and the static checks of `make tidy`.
LINT_PACKAGES := clang-format
TIDY_PACKAGES := clang-tidy
# Extra CMake settings for a fresh build tree (the CI gate turns warnings into errors).
CMAKE_FLAGS ?=
# What `make run` builds: the program and whatever it loads when it runs, nothing of the tests or
# benchmarks.
RUN_TARGETS ?= brindlewick brindlewick-modules
BENCH_PACKAGES := ncdu gdu baobab filelight qdirstat xvfb x11-utils libx11-dev time

.PHONY: deps bench-deps fuzz-deps configure build run test package bench screenshots translations format format-check sanitize tsan fuzz tidy clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if ! command -v apt-get >/dev/null 2>&1; then \
	    echo "Please install these packages:$$missing"; exit 1; \
	fi; \
	echo "Installing:$$missing"; \
	sudo_cmd=""; [ "$$(id -u)" = 0 ] || sudo_cmd=sudo; \
	$$sudo_cmd apt-get update -qq && \
	DEBIAN_FRONTEND=noninteractive $$sudo_cmd apt-get install -y -qq --no-install-recommends $$missing

bench-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(BENCH_PACKAGES)"

fuzz-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)"

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	$(BUILD)/brindlewick $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package, $(BUILD)/brindlewick_VERSION_ARCH.deb.
package: build
	cd $(BUILD) && cpack -G DEB

bench: bench-deps build
	bash bench/run.sh $(BUILD)

# Pictures of the window, made offscreen on a made-up home, for the README.
screenshots: build
	$(BUILD)/tools/screenshots docs/screenshots
	$(BUILD)/tools/screenshots --language de docs/screenshots

# Brings every translations/*.ts up to date with the code: a new window text comes in unfinished (the
# translation test fails until it is translated), one the code no longer has leaves.
translations: configure
	cmake --build $(BUILD) --target update_translations

# Address and undefined-behaviour sanitizers over the whole test suite, in a build tree of its own.
sanitize: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRINDLEWICK_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

# The property-list, settings, .trashinfo and desktop-entry readers under libFuzzer, FUZZ_SECONDS each,
# from the committed seeds; what they find new lands in build-fuzz/corpus*, crashes in build-fuzz/ as
# crash-* files.
fuzz: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLEWICK_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_plist fuzz_settings fuzz_trashinfo fuzz_desktopentry fuzz_ncdu
	mkdir -p build-fuzz/corpus build-fuzz/corpus-settings build-fuzz/corpus-trashinfo build-fuzz/corpus-desktop build-fuzz/corpus-ncdu
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=0 ./tests/fuzz/fuzz_plist -max_total_time=$(FUZZ_SECONDS) \
	    -max_len=8192 -rss_limit_mb=2048 -timeout=10 corpus ../tests/fuzz/corpus
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=0 ./tests/fuzz/fuzz_settings -max_total_time=$(FUZZ_SECONDS) \
	    -max_len=8192 -rss_limit_mb=2048 -timeout=10 corpus-settings ../tests/fuzz/settings-corpus
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=0 ./tests/fuzz/fuzz_trashinfo -max_total_time=$(FUZZ_SECONDS) \
	    -max_len=8192 -rss_limit_mb=2048 -timeout=10 corpus-trashinfo ../tests/fuzz/trashinfo-corpus
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=0 ./tests/fuzz/fuzz_desktopentry -max_total_time=$(FUZZ_SECONDS) \
	    -max_len=8192 -rss_limit_mb=2048 -timeout=10 corpus-desktop ../tests/fuzz/desktop-corpus
	cd build-fuzz && ASAN_OPTIONS=detect_leaks=0 ./tests/fuzz/fuzz_ncdu -max_total_time=$(FUZZ_SECONDS) \
	    -max_len=8192 -rss_limit_mb=2048 -timeout=10 corpus-ncdu ../tests/fuzz/ncdu-corpus

# ThreadSanitizer over the whole test suite, in a build tree of its own. Qt, glibc and libdbus are not
# built with it, so what their own locks order is invisible to it; tests/tsan.supp drops those
# reports (and says what that costs). die_after_fork=0: QProcess forks a threaded test to run a
# program, and the child only execs.
tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLEWICK_TSAN=ON
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$(CURDIR)/tests/tsan.supp" ctest --output-on-failure -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails, naming the files, when a tracked source is not formatted as .clang-format says.
format-check:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(LINT_PACKAGES)"
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

# The checks of .clang-tidy over every source of the four layers, the tools, the tests and the
# benchmarks, any finding an error. Needs the build tree's compile commands and generated headers, so
# it builds first. The fuzz targets are left out: only the clang build of `make fuzz` compiles them.
tidy: build
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(TIDY_PACKAGES)"
	run-clang-tidy -p $(BUILD) -quiet -j $(JOBS) \
	    $$(git ls-files 'core/*.cpp' 'stores/*.cpp' 'cli/*.cpp' 'ui/*.cpp' 'tools/*.cpp' 'tests/*.cpp' 'bench/*.cpp' \
	       ':!tests/fuzz/*' | sed 's|^|$(CURDIR)/|')

clean:
	rm -rf $(BUILD)
