<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ActionBar</name>
    <message>
        <source>Nothing selected</source>
        <translation>Nada seleccionado</translation>
    </message>
    <message>
        <source>%1 of %2 selected  ·  %3</source>
        <translation>%1 de %2 seleccionados  ·  %3</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Deseleccionar todo</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
</context>
<context>
    <name>AppDetail</name>
    <message>
        <source>Choose an app to uninstall</source>
        <translation>Elija una aplicación para desinstalar</translation>
    </message>
    <message>
        <source>Select an app in the list, or drop one anywhere on this window. Brindlewick finds its preferences, caches and other files so nothing is left behind.</source>
        <translation>Seleccione una aplicación de la lista o suelte una en cualquier parte de esta ventana. Brindlewick encuentra sus preferencias, cachés y demás archivos para que no quede nada atrás.</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Desinstalar</translation>
    </message>
    <message>
        <source>Removal progress</source>
        <translation>Progreso de la eliminación</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Removing %1…</source>
        <translation>Eliminando %1…</translation>
    </message>
    <message>
        <source>Removing %1 with %2…</source>
        <translation>Eliminando %1 con %2…</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 elemento</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementos</numerusform>
        </translation>
    </message>
    <message>
        <source>Move %1 and %2 to the Trash?</source>
        <translation>¿Mover %1 y %2 a la papelera?</translation>
    </message>
    <message>
        <source>Uninstall %1?</source>
        <translation>¿Desinstalar %1?</translation>
    </message>
    <message>
        <source>Uninstall %1 and move %2 to the Trash?</source>
        <translation>¿Desinstalar %1 y mover %2 a la papelera?</translation>
    </message>
    <message>
        <source>%1 will be removed by %2. It cannot be put back from the Trash, but it can be installed again.</source>
        <translation>%1 será eliminada por %2. No se podrá restaurar desde la papelera, pero se podrá volver a instalar.</translation>
    </message>
    <message>
        <source>Other packages that depend on it may be removed with it.</source>
        <translation>Es posible que se eliminen con ella otros paquetes que dependen de ella.</translation>
    </message>
    <message>
        <source>This package will be removed with it: </source>
        <translation>Este paquete se eliminará con ella: </translation>
    </message>
    <message>
        <source>These packages will be removed with it: </source>
        <translation>Estos paquetes se eliminarán con ella: </translation>
    </message>
    <message>
        <source>1 item will be moved to the Trash once it is gone; you can put them back until you empty it.</source>
        <translation>Después se moverá 1 elemento a la papelera; podrá restaurarlo hasta que la vacíe.</translation>
    </message>
    <message numerus="yes">
        <source>%n items will be moved to the Trash once it is gone; you can put them back until you empty it.</source>
        <translation>
            <numerusform>Después se moverá %n elemento a la papelera; podrá restaurarlo hasta que la vacíe.</numerusform>
            <numerusform>Después se moverán %n elementos a la papelera; podrá restaurarlos hasta que la vacíe.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is protected</source>
        <translation>%1 está protegida</translation>
    </message>
    <message>
        <source>Apps that are part of macOS cannot be removed.</source>
        <translation>Las aplicaciones que forman parte del sistema no se pueden eliminar.</translation>
    </message>
    <message>
        <source>Looking for files that belong to %1…</source>
        <translation>Buscando los archivos de %1…</translation>
    </message>
    <message>
        <source>%1 is open. Quit it before uninstalling.</source>
        <translation>%1 está abierta. Ciérrela antes de desinstalarla.</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Cerrar %1</translation>
    </message>
    <message>
        <source>%1 cannot be uninstalled from here</source>
        <translation>%1 no se puede desinstalar desde aquí</translation>
    </message>
    <message>
        <source>Untick the application to move only its files to the Trash.</source>
        <translation>Desmarque la aplicación para mover solo sus archivos a la papelera.</translation>
    </message>
    <message>
        <source>Move %1 of %2 to the Trash?</source>
        <translation>¿Mover %1 de %2 a la papelera?</translation>
    </message>
    <message>
        <source>You can put everything back from the Trash until you empty it.</source>
        <translation>Podrá restaurar todo desde la papelera hasta que la vacíe.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mover a la papelera</translation>
    </message>
    <message>
        <source>Move %1 to the Trash?</source>
        <translation>¿Mover %1 a la papelera?</translation>
    </message>
</context>
<context>
    <name>AppHeader</name>
    <message>
        <source>Show in Finder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Version and source</source>
        <translation>Versión y origen</translation>
    </message>
</context>
<context>
    <name>AppIdentity</name>
    <message>
        <source>About Brindlewick</source>
        <translation>Acerca de Brindlewick</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Brindlewick %1&lt;/h3&gt;&lt;p&gt;Gives disk space back: cleans up by category and uninstalls applications with their files, through the Trash.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Brindlewick %1&lt;/h3&gt;&lt;p&gt;Recupera espacio en disco: limpia por categorías y desinstala aplicaciones junto con sus archivos, a través de la papelera.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>AppRow</name>
    <message>
        <source>Part of macOS</source>
        <translation>Parte del sistema</translation>
    </message>
</context>
<context>
    <name>AppSources</name>
    <message>
        <source>It is not a flatpak.</source>
        <translation>No es un flatpak.</translation>
    </message>
    <message>
        <source>It is installed for all users, and Flatpak&apos;s system helper, which alone may remove it, cannot be reached.</source>
        <translation>Está instalado para todos los usuarios y no se puede contactar con el asistente del sistema de Flatpak, el único que puede eliminarlo.</translation>
    </message>
    <message>
        <source>Flatpak&apos;s system helper cannot be reached.</source>
        <translation>No se puede contactar con el asistente del sistema de Flatpak.</translation>
    </message>
    <message>
        <source>The system needs %1, so it cannot be removed from here.</source>
        <translation>El sistema necesita %1, así que no se puede eliminar desde aquí.</translation>
    </message>
    <message>
        <source>Packages cannot be removed from here because PackageKit is not running.</source>
        <translation>Los paquetes no se pueden eliminar desde aquí porque PackageKit no se está ejecutando.</translation>
    </message>
    <message>
        <source>PackageKit could not finish the transaction.</source>
        <translation>PackageKit no pudo terminar la transacción.</translation>
    </message>
    <message>
        <source>This application is not a package.</source>
        <translation>Esta aplicación no es un paquete.</translation>
    </message>
    <message>
        <source>PackageKit cannot look up %1: %2</source>
        <translation>PackageKit no puede consultar %1: %2</translation>
    </message>
    <message>
        <source>The package %1 is not installed any more.</source>
        <translation>El paquete %1 ya no está instalado.</translation>
    </message>
    <message>
        <source>PackageKit cannot remove %1: %2</source>
        <translation>PackageKit no puede eliminar %1: %2</translation>
    </message>
    <message>
        <source>Removing %1 would also remove %2, which the system needs.</source>
        <translation>Eliminar %1 también eliminaría %2, que el sistema necesita.</translation>
    </message>
    <message>
        <source>Debian package · %1</source>
        <translation>Paquete de Debian · %1</translation>
    </message>
    <message>
        <source>the package manager</source>
        <translation>el gestor de paquetes</translation>
    </message>
    <message>
        <source>This is not a snap that snapd knows by name.</source>
        <translation>No es un snap que snapd conozca por su nombre.</translation>
    </message>
    <message>
        <source>Snaps cannot be removed from here because snapd is not running.</source>
        <translation>Los snaps no se pueden eliminar desde aquí porque snapd no se está ejecutando.</translation>
    </message>
    <message>
        <source>Snap · %1</source>
        <translation>Snap · %1</translation>
    </message>
</context>
<context>
    <name>AppStore</name>
    <message>
        <source>Its manager could not be asked.</source>
        <translation>No se pudo consultar a su gestor.</translation>
    </message>
</context>
<context>
    <name>AppsView</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Last Used</source>
        <translation>Último uso</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Aplicaciones</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>Sort applications</source>
        <translation>Ordenar aplicaciones</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Reload the list of applications</source>
        <translation>Volver a cargar la lista de aplicaciones</translation>
    </message>
    <message>
        <source>Search applications</source>
        <translation>Buscar aplicaciones</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>Buscar apps</translation>
    </message>
    <message>
        <source>Finding applications…</source>
        <translation>Buscando aplicaciones…</translation>
    </message>
    <message>
        <source>Unused for %1</source>
        <translation>Sin usar: %1</translation>
    </message>
    <message>
        <source>Show only apps not opened in the last %1, or with no record of being opened</source>
        <translation>Mostrar solo las aplicaciones que no se abren desde hace más de %1 o sin registro de uso</translation>
    </message>
    <message>
        <source>No applications found</source>
        <translation>No se encontraron aplicaciones</translation>
    </message>
    <message>
        <source>No applications match</source>
        <translation>Ninguna aplicación coincide</translation>
    </message>
    <message>
        <source>Applications installed here as flatpaks, packages, AppImages or snaps appear in this list.</source>
        <translation>Las aplicaciones instaladas aquí como flatpaks, paquetes, AppImages o snaps aparecen en esta lista.</translation>
    </message>
    <message>
        <source>Every app here has been opened in the last %1.</source>
        <translation>Todas las aplicaciones de aquí se abrieron hace menos de %1.</translation>
    </message>
    <message>
        <source>Try a different search.</source>
        <translation>Pruebe con otra búsqueda.</translation>
    </message>
    <message>
        <source>Sort By</source>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Buscar…</translation>
    </message>
    <message>
        <source>Uninstall…</source>
        <translation>Desinstalar…</translation>
    </message>
</context>
<context>
    <name>BrindlewickApp</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configuración…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>About Brindlewick</source>
        <translation>Acerca de Brindlewick</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ver</translation>
    </message>
</context>
<context>
    <name>BusyIndicator</name>
    <message>
        <source>In progress</source>
        <translation>En curso</translation>
    </message>
</context>
<context>
    <name>CategoryView</name>
    <message>
        <source>Scanning %1…</source>
        <translation>Analizando «%1»…</translation>
    </message>
    <message>
        <source>The Trash is not readable</source>
        <translation>No se puede leer la papelera</translation>
    </message>
    <message>
        <source>macOS only lets apps with Full Disk Access look inside the Trash. Turn it on for Brindlewick in System Settings, then scan again.</source>
        <translation>Su usuario no puede listar la carpeta de la papelera. Dele acceso de lectura a la carpeta y vuelva a analizar.</translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Vaciar la papelera</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mover a la papelera</translation>
    </message>
    <message>
        <source>Nothing to clean here</source>
        <translation>No hay nada que limpiar aquí</translation>
    </message>
    <message>
        <source>No %1 were found.</source>
        <translation>No se encontró nada en «%1».</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>Análisis cancelado</translation>
    </message>
    <message>
        <source>Nothing was changed. Scan again to see what can be cleaned.</source>
        <translation>No se cambió nada. Vuelva a analizar para ver qué se puede limpiar.</translation>
    </message>
    <message>
        <source>Scan Again</source>
        <translation>Volver a analizar</translation>
    </message>
    <message>
        <source>Open Privacy Settings</source>
        <translation>Mostrar la carpeta de la papelera</translation>
    </message>
    <message>
        <source>Scan this category again</source>
        <translation>Volver a analizar esta categoría</translation>
    </message>
    <message>
        <source>Put Back</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Permanently delete 1 item from the Trash?</source>
        <translation>¿Eliminar definitivamente 1 elemento de la papelera?</translation>
    </message>
    <message numerus="yes">
        <source>Permanently delete %n items from the Trash?</source>
        <translation>
            <numerusform>¿Eliminar definitivamente %n elemento de la papelera?</numerusform>
            <numerusform>¿Eliminar definitivamente %n elementos de la papelera?</numerusform>
        </translation>
    </message>
    <message>
        <source>This frees %1 and cannot be undone.</source>
        <translation>Se liberará un espacio de %1. No se puede deshacer.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message numerus="yes">
        <source>Stopping after the current item… %n file(s) deleted, %1</source>
        <translation>
            <numerusform>Deteniendo tras el elemento actual… %n archivo eliminado, %1</numerusform>
            <numerusform>Deteniendo tras el elemento actual… %n archivos eliminados, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Deleting… %n file(s) deleted, %1</source>
        <translation>
            <numerusform>Eliminando… %n archivo eliminado, %1</numerusform>
            <numerusform>Eliminando… %n archivos eliminados, %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Emptying the Trash</source>
        <translation>Vaciando la papelera</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Nothing of the system&apos;s own was found.</source>
        <translation>No se encontró nada propio del sistema.</translation>
    </message>
    <message>
        <source>Cancel Scan</source>
        <translation>Cancelar análisis</translation>
    </message>
    <message>
        <source>Empty Trash…</source>
        <translation>Vaciar la papelera…</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Mover a la papelera…</translation>
    </message>
    <message>
        <source>Move 1 item to the Trash?</source>
        <translation>¿Mover 1 elemento a la papelera?</translation>
    </message>
    <message numerus="yes">
        <source>Move %n items to the Trash?</source>
        <translation>
            <numerusform>¿Mover %n elemento a la papelera?</numerusform>
            <numerusform>¿Mover %n elementos a la papelera?</numerusform>
        </translation>
    </message>
    <message>
        <source>You can put them back from the Trash until you empty it.</source>
        <translation>Podrá restaurarlos desde la papelera hasta que la vacíe.</translation>
    </message>
</context>
<context>
    <name>CleanCategory</name>
    <message>
        <source>Temporary data apps keep to start faster. Apps rebuild it when they need it.</source>
        <translation>Datos temporales que las aplicaciones guardan para arrancar más rápido. Las aplicaciones los vuelven a crear cuando los necesitan.</translation>
    </message>
    <message>
        <source>Diagnostic logs and crash reports written by apps.</source>
        <translation>Registros de diagnóstico e informes de fallos escritos por las aplicaciones.</translation>
    </message>
    <message>
        <source>Build output and package-manager caches from Xcode, Homebrew, npm and similar tools. They are re-downloaded or rebuilt on demand.</source>
        <translation>Resultados de compilación y cachés de gestores de paquetes de Cargo, Gradle, npm, pip y herramientas similares. Se vuelven a descargar o a generar cuando hace falta.</translation>
    </message>
    <message>
        <source>Settings and data that belong to apps no longer installed on this Mac. Review before removing: a few command-line tools keep data here too.</source>
        <translation>Ajustes y datos de aplicaciones que ya no están instaladas en este equipo. Revíselos antes de eliminarlos: algunas herramientas de línea de órdenes también guardan datos aquí.</translation>
    </message>
    <message>
        <source>Disk images and installer packages in %1, %2 and %3. Once the app is installed these are usually not needed.</source>
        <translation>Imágenes de disco y paquetes de instalación en %1, %2 y %3. Una vez instalada la aplicación, normalmente ya no hacen falta.</translation>
    </message>
    <message>
        <source>Items in %1 that have not been opened or changed in the last %2.</source>
        <translation>Elementos de %1 que no se han abierto ni modificado desde hace más de %2.</translation>
    </message>
    <message>
        <source>Files over %1 in %2, %3, %4 and %5.</source>
        <translation>Archivos de más de %1 en %2, %3, %4 y %5.</translation>
    </message>
    <message>
        <source>Local iPhone and iPad backups made through Finder. Removing one cannot be undone once the Trash is emptied.</source>
        <translation>Copias de seguridad locales de iPhone y iPad guardadas en ~/Library/Application Support/MobileSync. Eliminar una no se puede deshacer una vez vaciada la papelera.</translation>
    </message>
    <message>
        <source>Everything currently in the Trash. Emptying it is permanent.</source>
        <translation>Todo lo que hay ahora en la papelera. Vaciarla es definitivo.</translation>
    </message>
    <message>
        <source>Downloaded packages, system journals older than %1, crash reports, and runtimes and snap revisions nothing uses any more. The system&apos;s own tools remove them, most with the administrator&apos;s permission.</source>
        <translation>Paquetes descargados, diarios del sistema de más de %1, informes de fallos, y entornos de ejecución y revisiones de snaps que ya nada usa. Las propias herramientas del sistema los eliminan, la mayoría con el permiso del administrador.</translation>
    </message>
</context>
<context>
    <name>CleanupScanner</name>
    <message>
        <source>Backed up %1</source>
        <translation>Copia del %1</translation>
    </message>
    <message>
        <source>Last touched %1</source>
        <translation>Último acceso %1</translation>
    </message>
    <message>
        <source>Build output</source>
        <translation>Resultados de compilación</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 en %2</translation>
    </message>
    <message>
        <source>node_modules in %1</source>
        <translation>node_modules en %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Open Scan…</source>
        <translation>Abrir análisis…</translation>
    </message>
    <message>
        <source>Open Scan</source>
        <translation>Abrir análisis</translation>
    </message>
    <message>
        <source>Scans (*.json *.ncdu);;All files (*)</source>
        <translation>Análisis (*.json *.ncdu);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>The scan could not be opened.</source>
        <translation>No se pudo abrir el análisis.</translation>
    </message>
</context>
<context>
    <name>DiskMapView</name>
    <message>
        <source>folder, not readable</source>
        <translation>carpeta, no legible</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>carpeta</translation>
    </message>
    <message>
        <source>file</source>
        <translation>archivo</translation>
    </message>
    <message>
        <source>link</source>
        <translation>enlace</translation>
    </message>
    <message>
        <source>other</source>
        <translation>otro</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Sonido</translation>
    </message>
    <message>
        <source>Archives and disk images</source>
        <translation>Archivos comprimidos e imágenes de disco</translation>
    </message>
    <message>
        <source>Code and build output</source>
        <translation>Código y resultados de compilación</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Cachés</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otros</translation>
    </message>
    <message>
        <source>Disk map</source>
        <translation>Mapa del disco</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
    <message numerus="yes">
        <source>%n smaller items — %1</source>
        <translation>
            <numerusform>%n elemento más pequeño — %1</numerusform>
            <numerusform>%n elementos más pequeños — %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n smaller items</source>
        <translation>
            <numerusform>%n elemento más pequeño</numerusform>
            <numerusform>%n elementos más pequeños</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DiskUsageModel</name>
    <message numerus="yes">
        <source>, folder of %n items</source>
        <translation>
            <numerusform>, carpeta de %n elemento</numerusform>
            <numerusform>, carpeta de %n elementos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (not readable)</source>
        <translation>%1 (no legible)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Proporción</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Elementos</translation>
    </message>
    <message>
        <source>Last Change</source>
        <translation>Último cambio</translation>
    </message>
    <message>
        <source>%1%</source>
        <comment>a share of the folder: 12%</comment>
        <translation>%1&#xa0;%</translation>
    </message>
</context>
<context>
    <name>DiskUsageStore</name>
    <message>
        <source>The folder could not be read.</source>
        <translation>No se pudo leer la carpeta.</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>No se pudo abrir el archivo.</translation>
    </message>
    <message>
        <source>The file is not a scan this program can read.</source>
        <translation>El archivo no es un análisis que este programa pueda leer.</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>No se pudo leer el archivo.</translation>
    </message>
</context>
<context>
    <name>DiskUsageView</name>
    <message>
        <source>Home</source>
        <translation>Carpeta personal</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Analizando…</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>Análisis cancelado</translation>
    </message>
    <message>
        <source>Nothing was changed. Choose a folder to scan.</source>
        <translation>No se cambió nada. Elija una carpeta para analizar.</translation>
    </message>
    <message>
        <source>This folder could not be scanned</source>
        <translation>No se pudo analizar esta carpeta</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Copiar la ruta</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Mover a la papelera…</translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation>Uso del disco</translation>
    </message>
    <message>
        <source>Folder to scan</source>
        <translation>Carpeta para analizar</translation>
    </message>
    <message>
        <source>Folder shown</source>
        <translation>Carpeta mostrada</translation>
    </message>
    <message>
        <source>Scan Home</source>
        <translation>Analizar la carpeta personal</translation>
    </message>
    <message>
        <source>Folder contents</source>
        <translation>Contenido de la carpeta</translation>
    </message>
    <message>
        <source>Choose a Folder to Scan</source>
        <translation>Elegir una carpeta para analizar</translation>
    </message>
    <message>
        <source> — %1 used, %2 free</source>
        <translation> — %1 usados, %2 libres</translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation>Elegir carpeta…</translation>
    </message>
    <message>
        <source>Scanning %1…</source>
        <translation>Analizando %1…</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders not readable</source>
        <translation>
            <numerusform>%n carpeta no legible</numerusform>
            <numerusform>%n carpetas no legibles</numerusform>
        </translation>
    </message>
    <message>
        <source>Listed in &lt;a href=&quot;category:%1&quot;&gt;%2&lt;/a&gt;</source>
        <translation>En la lista de &lt;a href=&quot;category:%1&quot;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Belongs to %1</source>
        <translation>Pertenece a %1</translation>
    </message>
    <message>
        <source>Move “%1” to the Trash?</source>
        <translation>¿Mover «%1» a la papelera?</translation>
    </message>
    <message>
        <source>%1. You can put it back from the Trash, or with Put Back here.</source>
        <translation>%1. Podrá restaurarlo desde la papelera o aquí con «Restaurar».</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mover a la papelera</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 elemento</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Found items</source>
        <translation>Elementos encontrados</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Copiar la ruta</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>Measuring…</source>
        <translation>Midiendo…</translation>
    </message>
    <message>
        <source>Can&apos;t be read</source>
        <translation>No se puede leer</translation>
    </message>
    <message>
        <source>Empty folder</source>
        <translation>Carpeta vacía</translation>
    </message>
    <message>
        <source>1 more item</source>
        <translation>1 elemento más</translation>
    </message>
    <message numerus="yes">
        <source>%n more items</source>
        <translation>
            <numerusform>%n elemento más</numerusform>
            <numerusform>%n elementos más</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>De %1</translation>
    </message>
    <message>
        <source> · deleted %1</source>
        <translation> · eliminado el %1</translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>ticked</source>
        <translation>marcado</translation>
    </message>
    <message>
        <source>partly ticked</source>
        <translation>marcado en parte</translation>
    </message>
    <message>
        <source>not ticked</source>
        <translation>sin marcar</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>de %1</translation>
    </message>
    <message>
        <source>deleted %1</source>
        <translation>eliminado el %1</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>en %1</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Elemento</translation>
    </message>
</context>
<context>
    <name>FileViewer</name>
    <message>
        <source>Could Not Show the Folder</source>
        <translation>No se pudo mostrar la carpeta</translation>
    </message>
    <message>
        <source>No file manager answered, and the folder could not be opened.</source>
        <translation>Ningún gestor de archivos respondió y no se pudo abrir la carpeta.</translation>
    </message>
</context>
<context>
    <name>Format</name>
    <message>
        <source>.</source>
        <comment>the decimal mark of a size: 12.3 MB</comment>
        <translation>,</translation>
    </message>
    <message>
        <source>Zero KB</source>
        <translation>Cero KB</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 byte</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>kB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>PB</source>
        <translation>PB</translation>
    </message>
    <message>
        <source>EB</source>
        <translation>EB</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a size and its unit: 12.3 MB</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>No record of use</source>
        <translation>Sin registro de uso</translation>
    </message>
    <message>
        <source>Used %1</source>
        <comment>the last use of an application: Used 3 weeks ago</comment>
        <translation>Usada %1</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FoundFile</name>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Cachés</translation>
    </message>
    <message>
        <source>App Data</source>
        <translation>Datos de la aplicación</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Sandbox Data</source>
        <translation>Datos del entorno aislado</translation>
    </message>
    <message>
        <source>Autostart</source>
        <translation>Inicio automático</translation>
    </message>
    <message>
        <source>Launcher Entries</source>
        <translation>Lanzadores</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Iconos</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Aplicación</translation>
    </message>
</context>
<context>
    <name>FullDiskAccessNotice</name>
    <message>
        <source>Allow Full Disk Access to include the Trash</source>
        <translation>Permita leer la papelera para incluirla</translation>
    </message>
    <message>
        <source>Open Privacy &amp; Security, turn on Brindlewick under Full Disk Access, then check again. Everything else works without it.</source>
        <translation>Su usuario no puede listar la carpeta de la papelera. Dele acceso de lectura a la carpeta y vuelva a comprobar. Todo lo demás funciona sin ello.</translation>
    </message>
    <message>
        <source>Open Privacy Settings</source>
        <translation>Mostrar la carpeta de la papelera</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Volver a comprobar</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>1 item</source>
        <translation>1 elemento</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n elemento</numerusform>
            <numerusform>%n elementos</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing was put back</source>
        <translation>No se restauró nada</translation>
    </message>
    <message>
        <source>Put back %1 from the Trash</source>
        <translation>Restaurado desde la papelera: %1</translation>
    </message>
    <message>
        <source>%1 was not removed</source>
        <translation>%1 no se eliminó</translation>
    </message>
    <message>
        <source>Removed %1</source>
        <translation>Se eliminó %1</translation>
    </message>
    <message>
        <source>Removed %1 and moved %2 (%3) to the Trash</source>
        <translation>Se eliminó %1 y se movió a la papelera: %2 (%3)</translation>
    </message>
    <message>
        <source>Nothing was removed</source>
        <translation>No se eliminó nada</translation>
    </message>
    <message>
        <source>Deleted %1, freeing %2</source>
        <translation>Eliminado: %1; espacio liberado: %2</translation>
    </message>
    <message>
        <source>Moved %1 (%2) to the Trash</source>
        <translation>Movido a la papelera: %1 (%2)</translation>
    </message>
    <message>
        <source>The ticked files were left in place.</source>
        <translation>Los archivos marcados se dejaron en su sitio.</translation>
    </message>
    <message>
        <source>It cannot be put back from the Trash, but it can be installed again.</source>
        <translation>No se puede restaurar desde la papelera, pero se puede volver a instalar.</translation>
    </message>
    <message>
        <source>The administrator&apos;s permission was not given.</source>
        <translation>No se concedió el permiso del administrador.</translation>
    </message>
    <message>
        <source>%1 was no longer installed.</source>
        <translation>%1 ya no estaba instalada.</translation>
    </message>
    <message>
        <source>Its manager could not be reached.</source>
        <translation>No se pudo contactar con su gestor.</translation>
    </message>
    <message>
        <source>The removal was cancelled before anything was removed.</source>
        <translation>La eliminación se canceló antes de eliminar nada.</translation>
    </message>
    <message>
        <source>Its manager could not remove it.</source>
        <translation>Su gestor no pudo eliminarla.</translation>
    </message>
    <message>
        <source>Its manager could not remove it: %1.</source>
        <translation>Su gestor no pudo eliminarla: %1.</translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because something else is at its place.</source>
        <translation>1 elemento se quedó en la papelera porque hay otra cosa en su lugar.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because something else is at their places.</source>
        <translation>
            <numerusform>%n elemento se quedó en la papelera porque hay otra cosa en su lugar.</numerusform>
            <numerusform>%n elementos se quedaron en la papelera porque hay otras cosas en sus lugares.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because nothing records where it came from.</source>
        <translation>1 elemento se quedó en la papelera porque no consta de dónde procede.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because nothing records where they came from.</source>
        <translation>
            <numerusform>%n elemento se quedó en la papelera porque no consta de dónde procede.</numerusform>
            <numerusform>%n elementos se quedaron en la papelera porque no consta de dónde proceden.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place is on another disk.</source>
        <translation>1 elemento se quedó en la papelera porque su lugar está en otro disco.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places are on another disk.</source>
        <translation>
            <numerusform>%n elemento se quedó en la papelera porque su lugar está en otro disco.</numerusform>
            <numerusform>%n elementos se quedaron en la papelera porque sus lugares están en otro disco.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place is inside a Trash.</source>
        <translation>1 elemento se quedó en la papelera porque su lugar está dentro de una papelera.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places are inside a Trash.</source>
        <translation>
            <numerusform>%n elemento se quedó en la papelera porque su lugar está dentro de una papelera.</numerusform>
            <numerusform>%n elementos se quedaron en la papelera porque sus lugares están dentro de una papelera.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because the way to its place goes through a link that is not yours or leads elsewhere.</source>
        <translation>1 elemento se quedó en la papelera porque el camino a su lugar pasa por un enlace que no es suyo o que lleva a otra parte.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because the way to their places goes through links that are not yours or lead elsewhere.</source>
        <translation>
            <numerusform>%n elemento se quedó en la papelera porque el camino a su lugar pasa por un enlace que no es suyo o que lleva a otra parte.</numerusform>
            <numerusform>%n elementos se quedaron en la papelera porque el camino a sus lugares pasa por enlaces que no son suyos o que llevan a otra parte.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place cannot be written to.</source>
        <translation>1 elemento se quedó en la papelera porque no se puede escribir en su lugar.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places cannot be written to.</source>
        <translation>
            <numerusform>%n elemento se quedó en la papelera porque no se puede escribir en su lugar.</numerusform>
            <numerusform>%n elementos se quedaron en la papelera porque no se puede escribir en sus lugares.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item is no longer in the Trash.</source>
        <translation>1 elemento ya no está en la papelera.</translation>
    </message>
    <message numerus="yes">
        <source>%n items are no longer in the Trash.</source>
        <translation>
            <numerusform>%n elemento ya no está en la papelera.</numerusform>
            <numerusform>%n elementos ya no están en la papelera.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item has changed since the scan and stayed in the Trash.</source>
        <translation>1 elemento cambió desde el análisis y se quedó en la papelera.</translation>
    </message>
    <message numerus="yes">
        <source>%n items have changed since the scan and stayed in the Trash.</source>
        <translation>
            <numerusform>%n elemento cambió desde el análisis y se quedó en la papelera.</numerusform>
            <numerusform>%n elementos cambiaron desde el análisis y se quedaron en la papelera.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item could not be put back.</source>
        <translation>No se pudo restaurar 1 elemento.</translation>
    </message>
    <message numerus="yes">
        <source>%n items could not be put back.</source>
        <translation>
            <numerusform>No se pudo restaurar %n elemento.</numerusform>
            <numerusform>No se pudieron restaurar %n elementos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Empty the Trash to free the space.</source>
        <translation>Vacíe la papelera para liberar el espacio.</translation>
    </message>
    <message>
        <source>1 item needs administrator rights.</source>
        <translation>1 elemento necesita permisos de administrador.</translation>
    </message>
    <message numerus="yes">
        <source>%n items need administrator rights.</source>
        <translation>
            <numerusform>%n elemento necesita permisos de administrador.</numerusform>
            <numerusform>%n elementos necesitan permisos de administrador.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item could not be removed.</source>
        <translation>No se pudo eliminar 1 elemento.</translation>
    </message>
    <message numerus="yes">
        <source>%n items could not be removed.</source>
        <translation>
            <numerusform>No se pudo eliminar %n elemento.</numerusform>
            <numerusform>No se pudieron eliminar %n elementos.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item holds a mounted file system and stayed in place.</source>
        <translation>1 elemento contiene un sistema de archivos montado y se quedó en su sitio.</translation>
    </message>
    <message numerus="yes">
        <source>%n items hold a mounted file system and stayed in place.</source>
        <translation>
            <numerusform>%n elemento contiene un sistema de archivos montado y se quedó en su sitio.</numerusform>
            <numerusform>%n elementos contienen un sistema de archivos montado y se quedaron en su sitio.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item has changed since the scan and stayed in place.</source>
        <translation>1 elemento cambió desde el análisis y se quedó en su sitio.</translation>
    </message>
    <message numerus="yes">
        <source>%n items have changed since the scan and stayed in place.</source>
        <translation>
            <numerusform>%n elemento cambió desde el análisis y se quedó en su sitio.</numerusform>
            <numerusform>%n elementos cambiaron desde el análisis y se quedaron en su sitio.</numerusform>
        </translation>
    </message>
    <message>
        <source>Reveal them in Finder to remove them by hand.</source>
        <translation>Muéstrelos en su carpeta para eliminarlos a mano.</translation>
    </message>
    <message>
        <source>Also removed with it: %1.</source>
        <translation>Otros paquetes eliminados con ella: %1.</translation>
    </message>
    <message>
        <source>. Uninstall again to see what goes now.</source>
        <translation>. Vuelva a desinstalar para ver qué se elimina ahora.</translation>
    </message>
    <message>
        <source>The Trash</source>
        <translation>La papelera</translation>
    </message>
    <message>
        <source>Removed 1 item, freeing %1</source>
        <translation>Se eliminó 1 elemento; espacio liberado: %1</translation>
    </message>
    <message numerus="yes">
        <source>Removed %n items, freeing %1</source>
        <translation>
            <numerusform>Se eliminó %n elemento; espacio liberado: %1</numerusform>
            <numerusform>Se eliminaron %n elementos; espacio liberado: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>1 of them went to the Trash; empty it to free its space.</source>
        <translation>1 de ellos se movió a la papelera; vacíela para liberar su espacio.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them went to the Trash; empty it to free their space.</source>
        <translation>
            <numerusform>%n de ellos se movió a la papelera; vacíela para liberar su espacio.</numerusform>
            <numerusform>%n de ellos se movieron a la papelera; vacíela para liberar su espacio.</numerusform>
        </translation>
    </message>
    <message>
        <source>The administrator declined, so 1 item stayed in place.</source>
        <translation>El administrador lo rechazó, así que 1 elemento se quedó en su sitio.</translation>
    </message>
    <message numerus="yes">
        <source>The administrator declined, so %n items stayed in place.</source>
        <translation>
            <numerusform>El administrador lo rechazó, así que %n elemento se quedó en su sitio.</numerusform>
            <numerusform>El administrador lo rechazó, así que %n elementos se quedaron en su sitio.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item changed since the scan and stayed in place.</source>
        <translation>1 elemento cambió desde el análisis y se quedó en su sitio.</translation>
    </message>
    <message numerus="yes">
        <source>%n items changed since the scan and stayed in place.</source>
        <translation>
            <numerusform>%n elemento cambió desde el análisis y se quedó en su sitio.</numerusform>
            <numerusform>%n elementos cambiaron desde el análisis y se quedaron en su sitio.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 could not remove 1 item</source>
        <translation>%1 no pudo eliminar 1 elemento</translation>
    </message>
    <message numerus="yes">
        <source>%1 could not remove %n items</source>
        <translation>
            <numerusform>%1 no pudo eliminar %n elemento</numerusform>
            <numerusform>%1 no pudo eliminar %n elementos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OutcomeBanner</name>
    <message>
        <source>Reveal in Finder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Put Back</source>
        <translation>Restaurar</translation>
    </message>
</context>
<context>
    <name>OverviewView</name>
    <message>
        <source>No access</source>
        <translation>Sin acceso</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Limpio</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Disk space used</source>
        <translation>Espacio en disco usado</translation>
    </message>
    <message>
        <source>Safe to remove</source>
        <translation>Se puede eliminar sin riesgo</translation>
    </message>
    <message>
        <source>Worth a review</source>
        <translation>Conviene revisar</translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation>%1 libres</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>de %1</translation>
    </message>
    <message>
        <source>Scan Again</source>
        <translation>Volver a analizar</translation>
    </message>
    <message>
        <source>Scan This Mac</source>
        <translation>Analizar este equipo</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Analizando…</translation>
    </message>
    <message>
        <source>%1 can be removed safely. Open a category to review it.</source>
        <translation>Se puede eliminar sin riesgo: %1. Abra una categoría para revisarla.</translation>
    </message>
    <message>
        <source>Scanning only looks. Nothing is removed until you choose to.</source>
        <translation>El análisis solo mira. No se elimina nada hasta que usted lo decida.</translation>
    </message>
    <message>
        <source>scanning</source>
        <translation>analizando</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Cancel Scan</source>
        <translation>Cancelar análisis</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>1 year</source>
        <translation>1 año</translation>
    </message>
    <message>
        <source>1 month</source>
        <translation>1 mes</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message numerus="yes">
        <source>%n years</source>
        <translation>
            <numerusform>%n año</numerusform>
            <numerusform>%n años</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n months</source>
        <translation>
            <numerusform>%n mes</numerusform>
            <numerusform>%n meses</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>1 file · %1 so far</source>
        <translation>1 archivo · %1 hasta ahora</translation>
    </message>
    <message numerus="yes">
        <source>%n files · %1 so far</source>
        <translation>
            <numerusform>%n archivo · %1 hasta ahora</numerusform>
            <numerusform>%n archivos · %1 hasta ahora</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RelatedFilesFinder</name>
    <message>
        <source>Needs administrator rights</source>
        <translation>Necesita permisos de administrador</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 día</translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <translation>
            <numerusform>%n día</numerusform>
            <numerusform>%n días</numerusform>
        </translation>
    </message>
    <message>
        <source>Large files are bigger than</source>
        <translation>Los archivos grandes superan</translation>
    </message>
    <message>
        <source>Downloads count as old after</source>
        <translation>Las descargas son antiguas tras</translation>
    </message>
    <message>
        <source>Apps count as unused after</source>
        <translation>Las aplicaciones están sin usar tras</translation>
    </message>
    <message>
        <source>Changes apply the next time you scan.</source>
        <translation>Los cambios se aplican en el próximo análisis.</translation>
    </message>
    <message>
        <source>System journal keeps the last</source>
        <translation>El diario del sistema se conserva durante</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Sidebar</source>
        <translation>Barra lateral</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Desinstalar</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Aplicaciones</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Explorar</translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation>Uso del disco</translation>
    </message>
    <message>
        <source>Clean Up</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>%1, scanning</source>
        <translation>%1, analizando</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>SystemJunk</name>
    <message>
        <source>Needs the administrator&apos;s permission</source>
        <translation>Necesita el permiso del administrador</translation>
    </message>
    <message>
        <source>Emptied by apt-get</source>
        <translation>Lo vacía apt-get</translation>
    </message>
    <message>
        <source>journalctl keeps the last %1</source>
        <translation>journalctl conserva %1 de historial</translation>
    </message>
    <message>
        <source>Moved to the Trash</source>
        <translation>Se mueve a la papelera</translation>
    </message>
    <message>
        <source>Another user&apos;s</source>
        <translation>De otro usuario</translation>
    </message>
    <message>
        <source>Removed by Flatpak</source>
        <translation>Lo elimina Flatpak</translation>
    </message>
    <message>
        <source>, revision %1</source>
        <translation>, revisión %1</translation>
    </message>
    <message>
        <source>Removed by snapd</source>
        <translation>Lo elimina snapd</translation>
    </message>
    <message>
        <source>Package Downloads</source>
        <translation>Paquetes descargados</translation>
    </message>
    <message>
        <source>System Journal</source>
        <translation>Diario del sistema</translation>
    </message>
    <message>
        <source>Crash Reports</source>
        <translation>Informes de fallos</translation>
    </message>
    <message>
        <source>Unused Runtimes</source>
        <translation>Entornos de ejecución sin usar</translation>
    </message>
    <message>
        <source>Disabled Snap Revisions</source>
        <translation>Revisiones de snaps desactivadas</translation>
    </message>
</context>
<context>
    <name>SystemPackages</name>
    <message>
        <source>It is not a flatpak runtime or extension.</source>
        <translation>No es un entorno de ejecución ni una extensión de flatpak.</translation>
    </message>
    <message>
        <source>It is not in a flatpak installation of this computer.</source>
        <translation>No está en ninguna instalación de flatpak de este equipo.</translation>
    </message>
    <message>
        <source>The flatpak installation cannot be read.</source>
        <translation>No se puede leer la instalación de flatpak.</translation>
    </message>
    <message>
        <source>An installed application uses it now; nothing was removed.</source>
        <translation>Una aplicación instalada lo usa ahora; no se eliminó nada.</translation>
    </message>
    <message>
        <source>Flatpak&apos;s system helper cannot be reached.</source>
        <translation>No se puede contactar con el asistente del sistema de Flatpak.</translation>
    </message>
    <message>
        <source>The administrator&apos;s consent was not given.</source>
        <translation>No se obtuvo el consentimiento del administrador.</translation>
    </message>
    <message>
        <source>Its manager cannot be reached.</source>
        <translation>No se puede contactar con su gestor.</translation>
    </message>
    <message>
        <source>The removal was cancelled.</source>
        <translation>La eliminación se canceló.</translation>
    </message>
    <message>
        <source>Its manager could not remove it.</source>
        <translation>Su gestor no pudo eliminarlo.</translation>
    </message>
    <message>
        <source>Flatpak cannot be asked on this computer.</source>
        <translation>No se puede consultar a Flatpak en este equipo.</translation>
    </message>
    <message>
        <source>It is no longer installed.</source>
        <translation>Ya no está instalado.</translation>
    </message>
    <message>
        <source>This is not a revision snapd knows.</source>
        <translation>No es una revisión que snapd conozca.</translation>
    </message>
    <message>
        <source>snapd is not running.</source>
        <translation>snapd no se está ejecutando.</translation>
    </message>
    <message>
        <source>The snap is no longer installed.</source>
        <translation>El snap ya no está instalado.</translation>
    </message>
    <message>
        <source>It is the revision in use; snapd keeps it.</source>
        <translation>Es la revisión en uso; snapd la conserva.</translation>
    </message>
    <message>
        <source>snapd no longer keeps this revision.</source>
        <translation>snapd ya no conserva esta revisión.</translation>
    </message>
</context>
</TS>
