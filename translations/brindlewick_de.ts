<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ActionBar</name>
    <message>
        <source>Nothing selected</source>
        <translation>Nichts ausgewählt</translation>
    </message>
    <message>
        <source>%1 of %2 selected  ·  %3</source>
        <translation>%1 von %2 ausgewählt  ·  %3</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Alle abwählen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
</context>
<context>
    <name>AppDetail</name>
    <message>
        <source>Choose an app to uninstall</source>
        <translation>Wählen Sie eine Anwendung zum Deinstallieren</translation>
    </message>
    <message>
        <source>Select an app in the list, or drop one anywhere on this window. Brindlewick finds its preferences, caches and other files so nothing is left behind.</source>
        <translation>Wählen Sie eine Anwendung in der Liste aus oder ziehen Sie eine auf dieses Fenster. Brindlewick findet ihre Einstellungen, Zwischenspeicher und anderen Dateien, damit nichts zurückbleibt.</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Deinstallieren</translation>
    </message>
    <message>
        <source>Removal progress</source>
        <translation>Fortschritt der Entfernung</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Removing %1…</source>
        <translation>%1 wird entfernt …</translation>
    </message>
    <message>
        <source>Removing %1 with %2…</source>
        <translation>%1 wird mit %2 entfernt …</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 Objekt</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n Objekt</numerusform>
            <numerusform>%n Objekte</numerusform>
        </translation>
    </message>
    <message>
        <source>Move %1 and %2 to the Trash?</source>
        <translation>%1 und %2 in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>Uninstall %1?</source>
        <translation>%1 deinstallieren?</translation>
    </message>
    <message>
        <source>Uninstall %1 and move %2 to the Trash?</source>
        <translation>%1 deinstallieren und %2 in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>%1 will be removed by %2. It cannot be put back from the Trash, but it can be installed again.</source>
        <translation>%1 wird von %2 entfernt. Die Anwendung kann nicht aus dem Papierkorb wiederhergestellt, aber erneut installiert werden.</translation>
    </message>
    <message>
        <source>Other packages that depend on it may be removed with it.</source>
        <translation>Andere Pakete, die davon abhängen, werden möglicherweise mit entfernt.</translation>
    </message>
    <message>
        <source>This package will be removed with it: </source>
        <translation>Dieses Paket wird mit entfernt: </translation>
    </message>
    <message>
        <source>These packages will be removed with it: </source>
        <translation>Diese Pakete werden mit entfernt: </translation>
    </message>
    <message>
        <source>1 item will be moved to the Trash once it is gone; you can put them back until you empty it.</source>
        <translation>1 Objekt wird danach in den Papierkorb verschoben; Sie können es wiederherstellen, bis Sie den Papierkorb leeren.</translation>
    </message>
    <message numerus="yes">
        <source>%n items will be moved to the Trash once it is gone; you can put them back until you empty it.</source>
        <translation>
            <numerusform>%n Objekt wird danach in den Papierkorb verschoben; Sie können es wiederherstellen, bis Sie den Papierkorb leeren.</numerusform>
            <numerusform>%n Objekte werden danach in den Papierkorb verschoben; Sie können sie wiederherstellen, bis Sie den Papierkorb leeren.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is protected</source>
        <translation>%1 ist geschützt</translation>
    </message>
    <message>
        <source>Apps that are part of macOS cannot be removed.</source>
        <translation>Anwendungen, die zum System gehören, können nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Looking for files that belong to %1…</source>
        <translation>Dateien von %1 werden gesucht …</translation>
    </message>
    <message>
        <source>%1 is open. Quit it before uninstalling.</source>
        <translation>%1 ist geöffnet. Beenden Sie die Anwendung vor dem Deinstallieren.</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>%1 beenden</translation>
    </message>
    <message>
        <source>%1 cannot be uninstalled from here</source>
        <translation>%1 kann hier nicht deinstalliert werden</translation>
    </message>
    <message>
        <source>Untick the application to move only its files to the Trash.</source>
        <translation>Entfernen Sie den Haken bei der Anwendung, um nur ihre Dateien in den Papierkorb zu verschieben.</translation>
    </message>
    <message>
        <source>Move %1 of %2 to the Trash?</source>
        <translation>%1 von %2 in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>You can put everything back from the Trash until you empty it.</source>
        <translation>Sie können alles aus dem Papierkorb wiederherstellen, bis Sie ihn leeren.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Move %1 to the Trash?</source>
        <translation>%1 in den Papierkorb verschieben?</translation>
    </message>
</context>
<context>
    <name>AppHeader</name>
    <message>
        <source>Show in Finder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Version and source</source>
        <translation>Version und Quelle</translation>
    </message>
</context>
<context>
    <name>AppIdentity</name>
    <message>
        <source>About Brindlewick</source>
        <translation>Über Brindlewick</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Brindlewick %1&lt;/h3&gt;&lt;p&gt;Gives disk space back: cleans up by category and uninstalls applications with their files, through the Trash.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Brindlewick %1&lt;/h3&gt;&lt;p&gt;Gibt Speicherplatz zurück: räumt nach Kategorien auf und deinstalliert Anwendungen samt ihren Dateien, über den Papierkorb.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>AppRow</name>
    <message>
        <source>Part of macOS</source>
        <translation>Teil des Systems</translation>
    </message>
</context>
<context>
    <name>AppSources</name>
    <message>
        <source>It is not a flatpak.</source>
        <translation>Es ist kein Flatpak.</translation>
    </message>
    <message>
        <source>It is installed for all users, and Flatpak&apos;s system helper, which alone may remove it, cannot be reached.</source>
        <translation>Es ist für alle Benutzer installiert, und der Systemhelfer von Flatpak, der es als Einziger entfernen darf, ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>Flatpak&apos;s system helper cannot be reached.</source>
        <translation>Der Systemhelfer von Flatpak ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The system needs %1, so it cannot be removed from here.</source>
        <translation>Das System benötigt %1, daher kann es hier nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Packages cannot be removed from here because PackageKit is not running.</source>
        <translation>Pakete können hier nicht entfernt werden, weil PackageKit nicht läuft.</translation>
    </message>
    <message>
        <source>PackageKit could not finish the transaction.</source>
        <translation>PackageKit konnte den Vorgang nicht abschließen.</translation>
    </message>
    <message>
        <source>This application is not a package.</source>
        <translation>Diese Anwendung ist kein Paket.</translation>
    </message>
    <message>
        <source>PackageKit cannot look up %1: %2</source>
        <translation>PackageKit kann %1 nicht nachschlagen: %2</translation>
    </message>
    <message>
        <source>The package %1 is not installed any more.</source>
        <translation>Das Paket %1 ist nicht mehr installiert.</translation>
    </message>
    <message>
        <source>PackageKit cannot remove %1: %2</source>
        <translation>PackageKit kann %1 nicht entfernen: %2</translation>
    </message>
    <message>
        <source>Removing %1 would also remove %2, which the system needs.</source>
        <translation>Das Entfernen von %1 würde auch %2 entfernen, was das System benötigt.</translation>
    </message>
    <message>
        <source>Debian package · %1</source>
        <translation>Debian-Paket · %1</translation>
    </message>
    <message>
        <source>the package manager</source>
        <translation>der Paketverwaltung</translation>
    </message>
    <message>
        <source>This is not a snap that snapd knows by name.</source>
        <translation>Dies ist kein Snap, den snapd unter seinem Namen kennt.</translation>
    </message>
    <message>
        <source>Snaps cannot be removed from here because snapd is not running.</source>
        <translation>Snaps können hier nicht entfernt werden, weil snapd nicht läuft.</translation>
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
        <translation>Die Paketverwaltung der Anwendung konnte nicht befragt werden.</translation>
    </message>
</context>
<context>
    <name>AppsView</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Last Used</source>
        <translation>Zuletzt verwendet</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Anwendungen</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Sortierung</translation>
    </message>
    <message>
        <source>Sort applications</source>
        <translation>Anwendungen sortieren</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Reload the list of applications</source>
        <translation>Die Liste der Anwendungen neu laden</translation>
    </message>
    <message>
        <source>Search applications</source>
        <translation>Anwendungen durchsuchen</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>Anwendungen suchen</translation>
    </message>
    <message>
        <source>Finding applications…</source>
        <translation>Anwendungen werden gesucht …</translation>
    </message>
    <message>
        <source>Unused for %1</source>
        <translation>Ungenutzt: %1</translation>
    </message>
    <message>
        <source>Show only apps not opened in the last %1, or with no record of being opened</source>
        <translation>Nur Anwendungen zeigen, die länger als %1 nicht geöffnet wurden oder deren Nutzung nicht aufgezeichnet ist</translation>
    </message>
    <message>
        <source>No applications found</source>
        <translation>Keine Anwendungen gefunden</translation>
    </message>
    <message>
        <source>No applications match</source>
        <translation>Keine passenden Anwendungen</translation>
    </message>
    <message>
        <source>Applications installed here as flatpaks, packages, AppImages or snaps appear in this list.</source>
        <translation>Hier als Flatpaks, Pakete, AppImages oder Snaps installierte Anwendungen erscheinen in dieser Liste.</translation>
    </message>
    <message>
        <source>Every app here has been opened in the last %1.</source>
        <translation>Jede Anwendung hier wurde vor weniger als %1 zuletzt geöffnet.</translation>
    </message>
    <message>
        <source>Try a different search.</source>
        <translation>Versuchen Sie eine andere Suche.</translation>
    </message>
    <message>
        <source>Sort By</source>
        <translation>Sortieren nach</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Suchen …</translation>
    </message>
    <message>
        <source>Uninstall…</source>
        <translation>Deinstallieren …</translation>
    </message>
</context>
<context>
    <name>BrindlewickApp</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>About Brindlewick</source>
        <translation>Über Brindlewick</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
</context>
<context>
    <name>BusyIndicator</name>
    <message>
        <source>In progress</source>
        <translation>In Arbeit</translation>
    </message>
</context>
<context>
    <name>CategoryView</name>
    <message>
        <source>Scanning %1…</source>
        <translation>„%1“ wird durchsucht …</translation>
    </message>
    <message>
        <source>The Trash is not readable</source>
        <translation>Der Papierkorb ist nicht lesbar</translation>
    </message>
    <message>
        <source>macOS only lets apps with Full Disk Access look inside the Trash. Turn it on for Brindlewick in System Settings, then scan again.</source>
        <translation>Ihr Benutzer kann den Papierkorb-Ordner nicht auflisten. Geben Sie ihm Lesezugriff auf den Ordner und suchen Sie dann erneut.</translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Papierkorb leeren</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Nothing to clean here</source>
        <translation>Hier gibt es nichts aufzuräumen</translation>
    </message>
    <message>
        <source>No %1 were found.</source>
        <translation>In „%1“ wurde nichts gefunden.</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>Suche abgebrochen</translation>
    </message>
    <message>
        <source>Nothing was changed. Scan again to see what can be cleaned.</source>
        <translation>Es wurde nichts verändert. Suchen Sie erneut, um zu sehen, was aufgeräumt werden kann.</translation>
    </message>
    <message>
        <source>Scan Again</source>
        <translation>Erneut suchen</translation>
    </message>
    <message>
        <source>Open Privacy Settings</source>
        <translation>Papierkorb-Ordner anzeigen</translation>
    </message>
    <message>
        <source>Scan this category again</source>
        <translation>Diese Kategorie erneut durchsuchen</translation>
    </message>
    <message>
        <source>Put Back</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Permanently delete 1 item from the Trash?</source>
        <translation>1 Objekt endgültig aus dem Papierkorb löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Permanently delete %n items from the Trash?</source>
        <translation>
            <numerusform>%n Objekt endgültig aus dem Papierkorb löschen?</numerusform>
            <numerusform>%n Objekte endgültig aus dem Papierkorb löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>This frees %1 and cannot be undone.</source>
        <translation>Dadurch wird Speicherplatz von %1 frei. Das kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message numerus="yes">
        <source>Stopping after the current item… %n file(s) deleted, %1</source>
        <translation>
            <numerusform>Wird nach dem aktuellen Objekt beendet … %n Datei gelöscht, %1</numerusform>
            <numerusform>Wird nach dem aktuellen Objekt beendet … %n Dateien gelöscht, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Deleting… %n file(s) deleted, %1</source>
        <translation>
            <numerusform>Wird gelöscht … %n Datei gelöscht, %1</numerusform>
            <numerusform>Wird gelöscht … %n Dateien gelöscht, %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Emptying the Trash</source>
        <translation>Papierkorb wird geleert</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Nothing of the system&apos;s own was found.</source>
        <translation>Es wurde nichts gefunden, was zum System selbst gehört.</translation>
    </message>
    <message>
        <source>Cancel Scan</source>
        <translation>Suche abbrechen</translation>
    </message>
    <message>
        <source>Empty Trash…</source>
        <translation>Papierkorb leeren …</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>In den Papierkorb verschieben …</translation>
    </message>
    <message>
        <source>Move 1 item to the Trash?</source>
        <translation>1 Objekt in den Papierkorb verschieben?</translation>
    </message>
    <message numerus="yes">
        <source>Move %n items to the Trash?</source>
        <translation>
            <numerusform>%n Objekt in den Papierkorb verschieben?</numerusform>
            <numerusform>%n Objekte in den Papierkorb verschieben?</numerusform>
        </translation>
    </message>
    <message>
        <source>You can put them back from the Trash until you empty it.</source>
        <translation>Sie können sie aus dem Papierkorb wiederherstellen, bis Sie ihn leeren.</translation>
    </message>
</context>
<context>
    <name>CleanCategory</name>
    <message>
        <source>Temporary data apps keep to start faster. Apps rebuild it when they need it.</source>
        <translation>Temporäre Daten, die Anwendungen für einen schnelleren Start aufbewahren. Die Anwendungen erzeugen sie bei Bedarf neu.</translation>
    </message>
    <message>
        <source>Diagnostic logs and crash reports written by apps.</source>
        <translation>Diagnoseprotokolle und Absturzberichte von Anwendungen.</translation>
    </message>
    <message>
        <source>Build output and package-manager caches from Xcode, Homebrew, npm and similar tools. They are re-downloaded or rebuilt on demand.</source>
        <translation>Build-Ergebnisse und Paketverwaltungs-Zwischenspeicher von Cargo, Gradle, npm, pip und ähnlichen Werkzeugen. Sie werden bei Bedarf neu heruntergeladen oder neu erzeugt.</translation>
    </message>
    <message>
        <source>Settings and data that belong to apps no longer installed on this Mac. Review before removing: a few command-line tools keep data here too.</source>
        <translation>Einstellungen und Daten von Anwendungen, die auf diesem Computer nicht mehr installiert sind. Vor dem Entfernen prüfen: Einige Befehlszeilenprogramme legen hier ebenfalls Daten ab.</translation>
    </message>
    <message>
        <source>Disk images and installer packages in %1, %2 and %3. Once the app is installed these are usually not needed.</source>
        <translation>Datenträgerabbilder und Installationspakete in %1, %2 und %3. Ist die Anwendung installiert, werden sie meist nicht mehr gebraucht.</translation>
    </message>
    <message>
        <source>Items in %1 that have not been opened or changed in the last %2.</source>
        <translation>Objekte in %1, die länger als %2 weder geöffnet noch geändert wurden.</translation>
    </message>
    <message>
        <source>Files over %1 in %2, %3, %4 and %5.</source>
        <translation>Dateien über %1 in %2, %3, %4 und %5.</translation>
    </message>
    <message>
        <source>Local iPhone and iPad backups made through Finder. Removing one cannot be undone once the Trash is emptied.</source>
        <translation>Lokale iPhone- und iPad-Sicherungen in ~/Library/Application Support/MobileSync. Das Entfernen einer Sicherung lässt sich nicht mehr rückgängig machen, sobald der Papierkorb geleert ist.</translation>
    </message>
    <message>
        <source>Everything currently in the Trash. Emptying it is permanent.</source>
        <translation>Alles, was sich gerade im Papierkorb befindet. Das Leeren ist endgültig.</translation>
    </message>
    <message>
        <source>Downloaded packages, system journals older than %1, crash reports, and runtimes and snap revisions nothing uses any more. The system&apos;s own tools remove them, most with the administrator&apos;s permission.</source>
        <translation>Heruntergeladene Pakete, Systemjournale älter als %1, Absturzberichte sowie Laufzeitumgebungen und Snap-Revisionen, die nichts mehr verwendet. Die Werkzeuge des Systems selbst entfernen sie, die meisten mit der Erlaubnis des Administrators.</translation>
    </message>
</context>
<context>
    <name>CleanupScanner</name>
    <message>
        <source>Backed up %1</source>
        <translation>Gesichert am %1</translation>
    </message>
    <message>
        <source>Last touched %1</source>
        <translation>Letzter Zugriff %1</translation>
    </message>
    <message>
        <source>Build output</source>
        <translation>Build-Ergebnisse</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <source>node_modules in %1</source>
        <translation>node_modules in %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Open Scan…</source>
        <translation>Suchergebnis öffnen …</translation>
    </message>
    <message>
        <source>Open Scan</source>
        <translation>Suchergebnis öffnen</translation>
    </message>
    <message>
        <source>Scans (*.json *.ncdu);;All files (*)</source>
        <translation>Suchergebnisse (*.json *.ncdu);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The scan could not be opened.</source>
        <translation>Das Suchergebnis konnte nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>DiskMapView</name>
    <message>
        <source>folder, not readable</source>
        <translation>Ordner, nicht lesbar</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>link</source>
        <translation>Verknüpfung</translation>
    </message>
    <message>
        <source>other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Archives and disk images</source>
        <translation>Archive und Datenträgerabbilder</translation>
    </message>
    <message>
        <source>Code and build output</source>
        <translation>Quelltext und Build-Ergebnisse</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Zwischenspeicher</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Dokumente</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Disk map</source>
        <translation>Speicherkarte</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message numerus="yes">
        <source>%n smaller items — %1</source>
        <translation>
            <numerusform>%n kleineres Objekt – %1</numerusform>
            <numerusform>%n kleinere Objekte – %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n smaller items</source>
        <translation>
            <numerusform>%n kleineres Objekt</numerusform>
            <numerusform>%n kleinere Objekte</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DiskUsageModel</name>
    <message numerus="yes">
        <source>, folder of %n items</source>
        <translation>
            <numerusform>, Ordner mit %n Objekt</numerusform>
            <numerusform>, Ordner mit %n Objekten</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (not readable)</source>
        <translation>%1 (nicht lesbar)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Objekte</translation>
    </message>
    <message>
        <source>Last Change</source>
        <translation>Letzte Änderung</translation>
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
        <translation>Der Ordner konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>Die Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The file is not a scan this program can read.</source>
        <translation>Die Datei ist kein Suchergebnis, das dieses Programm lesen kann.</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>Die Datei konnte nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>DiskUsageView</name>
    <message>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Wird durchsucht …</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>Suche abgebrochen</translation>
    </message>
    <message>
        <source>Nothing was changed. Choose a folder to scan.</source>
        <translation>Es wurde nichts verändert. Wählen Sie einen Ordner zum Durchsuchen.</translation>
    </message>
    <message>
        <source>This folder could not be scanned</source>
        <translation>Dieser Ordner konnte nicht durchsucht werden</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>In den Papierkorb verschieben …</translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation>Speicherbelegung</translation>
    </message>
    <message>
        <source>Folder to scan</source>
        <translation>Zu durchsuchender Ordner</translation>
    </message>
    <message>
        <source>Folder shown</source>
        <translation>Angezeigter Ordner</translation>
    </message>
    <message>
        <source>Scan Home</source>
        <translation>Persönlichen Ordner durchsuchen</translation>
    </message>
    <message>
        <source>Folder contents</source>
        <translation>Ordnerinhalt</translation>
    </message>
    <message>
        <source>Choose a Folder to Scan</source>
        <translation>Ordner zum Durchsuchen wählen</translation>
    </message>
    <message>
        <source> — %1 used, %2 free</source>
        <translation> – %1 belegt, %2 frei</translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation>Ordner wählen …</translation>
    </message>
    <message>
        <source>Scanning %1…</source>
        <translation>%1 wird durchsucht …</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n Objekt</numerusform>
            <numerusform>%n Objekte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders not readable</source>
        <translation>
            <numerusform>%n Ordner nicht lesbar</numerusform>
            <numerusform>%n Ordner nicht lesbar</numerusform>
        </translation>
    </message>
    <message>
        <source>Listed in &lt;a href=&quot;category:%1&quot;&gt;%2&lt;/a&gt;</source>
        <translation>Aufgeführt unter &lt;a href=&quot;category:%1&quot;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Belongs to %1</source>
        <translation>Gehört zu %1</translation>
    </message>
    <message>
        <source>Move “%1” to the Trash?</source>
        <translation>„%1“ in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>%1. You can put it back from the Trash, or with Put Back here.</source>
        <translation>%1. Sie können es aus dem Papierkorb wiederherstellen oder hier mit „Wiederherstellen“.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 Objekt</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Found items</source>
        <translation>Gefundene Objekte</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Pfad kopieren</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>Measuring…</source>
        <translation>Wird gemessen …</translation>
    </message>
    <message>
        <source>Can&apos;t be read</source>
        <translation>Nicht lesbar</translation>
    </message>
    <message>
        <source>Empty folder</source>
        <translation>Leerer Ordner</translation>
    </message>
    <message>
        <source>1 more item</source>
        <translation>1 weiteres Objekt</translation>
    </message>
    <message numerus="yes">
        <source>%n more items</source>
        <translation>
            <numerusform>%n weiteres Objekt</numerusform>
            <numerusform>%n weitere Objekte</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>Aus %1</translation>
    </message>
    <message>
        <source> · deleted %1</source>
        <translation> · gelöscht am %1</translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>ticked</source>
        <translation>angehakt</translation>
    </message>
    <message>
        <source>partly ticked</source>
        <translation>teilweise angehakt</translation>
    </message>
    <message>
        <source>not ticked</source>
        <translation>nicht angehakt</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>aus %1</translation>
    </message>
    <message>
        <source>deleted %1</source>
        <translation>gelöscht am %1</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>in %1</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Objekt</translation>
    </message>
</context>
<context>
    <name>FileViewer</name>
    <message>
        <source>Could Not Show the Folder</source>
        <translation>Der Ordner konnte nicht angezeigt werden</translation>
    </message>
    <message>
        <source>No file manager answered, and the folder could not be opened.</source>
        <translation>Keine Dateiverwaltung hat geantwortet, und der Ordner konnte nicht geöffnet werden.</translation>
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
        <translation>Null kB</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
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
        <translation>Keine Nutzung aufgezeichnet</translation>
    </message>
    <message>
        <source>Used %1</source>
        <comment>the last use of an application: Used 3 weeks ago</comment>
        <translation>Zuletzt %1 verwendet</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n Byte</numerusform>
            <numerusform>%n Bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FoundFile</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Zwischenspeicher</translation>
    </message>
    <message>
        <source>App Data</source>
        <translation>Anwendungsdaten</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Sandbox Data</source>
        <translation>Sandbox-Daten</translation>
    </message>
    <message>
        <source>Autostart</source>
        <translation>Autostart</translation>
    </message>
    <message>
        <source>Launcher Entries</source>
        <translation>Starter-Einträge</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
</context>
<context>
    <name>FullDiskAccessNotice</name>
    <message>
        <source>Allow Full Disk Access to include the Trash</source>
        <translation>Lesezugriff auf den Papierkorb erlauben, um ihn einzubeziehen</translation>
    </message>
    <message>
        <source>Open Privacy &amp; Security, turn on Brindlewick under Full Disk Access, then check again. Everything else works without it.</source>
        <translation>Ihr Benutzer kann den Papierkorb-Ordner nicht auflisten. Geben Sie ihm Lesezugriff auf den Ordner und prüfen Sie dann erneut. Alles andere funktioniert auch ohne.</translation>
    </message>
    <message>
        <source>Open Privacy Settings</source>
        <translation>Papierkorb-Ordner anzeigen</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Erneut prüfen</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>1 item</source>
        <translation>1 Objekt</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n Objekt</numerusform>
            <numerusform>%n Objekte</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing was put back</source>
        <translation>Nichts wurde wiederhergestellt</translation>
    </message>
    <message>
        <source>Put back %1 from the Trash</source>
        <translation>%1 aus dem Papierkorb wiederhergestellt</translation>
    </message>
    <message>
        <source>%1 was not removed</source>
        <translation>%1 wurde nicht entfernt</translation>
    </message>
    <message>
        <source>Removed %1</source>
        <translation>%1 entfernt</translation>
    </message>
    <message>
        <source>Removed %1 and moved %2 (%3) to the Trash</source>
        <translation>%1 entfernt und %2 (%3) in den Papierkorb verschoben</translation>
    </message>
    <message>
        <source>Nothing was removed</source>
        <translation>Nichts wurde entfernt</translation>
    </message>
    <message>
        <source>Deleted %1, freeing %2</source>
        <translation>%1 gelöscht, %2 frei geworden</translation>
    </message>
    <message>
        <source>Moved %1 (%2) to the Trash</source>
        <translation>%1 (%2) in den Papierkorb verschoben</translation>
    </message>
    <message>
        <source>The ticked files were left in place.</source>
        <translation>Die angehakten Dateien sind geblieben, wo sie waren.</translation>
    </message>
    <message>
        <source>It cannot be put back from the Trash, but it can be installed again.</source>
        <translation>Die Anwendung kann nicht aus dem Papierkorb wiederhergestellt, aber erneut installiert werden.</translation>
    </message>
    <message>
        <source>The administrator&apos;s permission was not given.</source>
        <translation>Die Erlaubnis des Administrators wurde nicht erteilt.</translation>
    </message>
    <message>
        <source>%1 was no longer installed.</source>
        <translation>%1 war nicht mehr installiert.</translation>
    </message>
    <message>
        <source>Its manager could not be reached.</source>
        <translation>Die Paketverwaltung der Anwendung war nicht erreichbar.</translation>
    </message>
    <message>
        <source>The removal was cancelled before anything was removed.</source>
        <translation>Das Entfernen wurde abgebrochen, bevor etwas entfernt wurde.</translation>
    </message>
    <message>
        <source>Its manager could not remove it.</source>
        <translation>Die Paketverwaltung konnte die Anwendung nicht entfernen.</translation>
    </message>
    <message>
        <source>Its manager could not remove it: %1.</source>
        <translation>Die Paketverwaltung konnte die Anwendung nicht entfernen: %1.</translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because something else is at its place.</source>
        <translation>1 Objekt ist im Papierkorb geblieben, weil sich an seinem Ort etwas anderes befindet.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because something else is at their places.</source>
        <translation>
            <numerusform>%n Objekt ist im Papierkorb geblieben, weil sich an seinem Ort etwas anderes befindet.</numerusform>
            <numerusform>%n Objekte sind im Papierkorb geblieben, weil sich an ihren Orten etwas anderes befindet.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because nothing records where it came from.</source>
        <translation>1 Objekt ist im Papierkorb geblieben, weil nicht aufgezeichnet ist, woher es stammt.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because nothing records where they came from.</source>
        <translation>
            <numerusform>%n Objekt ist im Papierkorb geblieben, weil nicht aufgezeichnet ist, woher es stammt.</numerusform>
            <numerusform>%n Objekte sind im Papierkorb geblieben, weil nicht aufgezeichnet ist, woher sie stammen.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place is on another disk.</source>
        <translation>1 Objekt ist im Papierkorb geblieben, weil sein Ort auf einem anderen Datenträger liegt.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places are on another disk.</source>
        <translation>
            <numerusform>%n Objekt ist im Papierkorb geblieben, weil sein Ort auf einem anderen Datenträger liegt.</numerusform>
            <numerusform>%n Objekte sind im Papierkorb geblieben, weil ihre Orte auf einem anderen Datenträger liegen.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place is inside a Trash.</source>
        <translation>1 Objekt ist im Papierkorb geblieben, weil sein Ort in einem Papierkorb liegt.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places are inside a Trash.</source>
        <translation>
            <numerusform>%n Objekt ist im Papierkorb geblieben, weil sein Ort in einem Papierkorb liegt.</numerusform>
            <numerusform>%n Objekte sind im Papierkorb geblieben, weil ihre Orte in einem Papierkorb liegen.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because the way to its place goes through a link that is not yours or leads elsewhere.</source>
        <translation>1 Objekt ist im Papierkorb geblieben, weil der Weg zu seinem Ort über eine Verknüpfung führt, die Ihnen nicht gehört oder woandershin zeigt.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because the way to their places goes through links that are not yours or lead elsewhere.</source>
        <translation>
            <numerusform>%n Objekt ist im Papierkorb geblieben, weil der Weg zu seinem Ort über eine Verknüpfung führt, die Ihnen nicht gehört oder woandershin zeigt.</numerusform>
            <numerusform>%n Objekte sind im Papierkorb geblieben, weil der Weg zu ihren Orten über Verknüpfungen führt, die Ihnen nicht gehören oder woandershin zeigen.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place cannot be written to.</source>
        <translation>1 Objekt ist im Papierkorb geblieben, weil an seinen Ort nicht geschrieben werden kann.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places cannot be written to.</source>
        <translation>
            <numerusform>%n Objekt ist im Papierkorb geblieben, weil an seinen Ort nicht geschrieben werden kann.</numerusform>
            <numerusform>%n Objekte sind im Papierkorb geblieben, weil an ihre Orte nicht geschrieben werden kann.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item is no longer in the Trash.</source>
        <translation>1 Objekt ist nicht mehr im Papierkorb.</translation>
    </message>
    <message numerus="yes">
        <source>%n items are no longer in the Trash.</source>
        <translation>
            <numerusform>%n Objekt ist nicht mehr im Papierkorb.</numerusform>
            <numerusform>%n Objekte sind nicht mehr im Papierkorb.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item has changed since the scan and stayed in the Trash.</source>
        <translation>1 Objekt hat sich seit der Suche verändert und ist im Papierkorb geblieben.</translation>
    </message>
    <message numerus="yes">
        <source>%n items have changed since the scan and stayed in the Trash.</source>
        <translation>
            <numerusform>%n Objekt hat sich seit der Suche verändert und ist im Papierkorb geblieben.</numerusform>
            <numerusform>%n Objekte haben sich seit der Suche verändert und sind im Papierkorb geblieben.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item could not be put back.</source>
        <translation>1 Objekt konnte nicht wiederhergestellt werden.</translation>
    </message>
    <message numerus="yes">
        <source>%n items could not be put back.</source>
        <translation>
            <numerusform>%n Objekt konnte nicht wiederhergestellt werden.</numerusform>
            <numerusform>%n Objekte konnten nicht wiederhergestellt werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Empty the Trash to free the space.</source>
        <translation>Leeren Sie den Papierkorb, um den Speicherplatz freizugeben.</translation>
    </message>
    <message>
        <source>1 item needs administrator rights.</source>
        <translation>1 Objekt erfordert Administratorrechte.</translation>
    </message>
    <message numerus="yes">
        <source>%n items need administrator rights.</source>
        <translation>
            <numerusform>%n Objekt erfordert Administratorrechte.</numerusform>
            <numerusform>%n Objekte erfordern Administratorrechte.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item could not be removed.</source>
        <translation>1 Objekt konnte nicht entfernt werden.</translation>
    </message>
    <message numerus="yes">
        <source>%n items could not be removed.</source>
        <translation>
            <numerusform>%n Objekt konnte nicht entfernt werden.</numerusform>
            <numerusform>%n Objekte konnten nicht entfernt werden.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item holds a mounted file system and stayed in place.</source>
        <translation>1 Objekt enthält ein eingehängtes Dateisystem und ist geblieben, wo es war.</translation>
    </message>
    <message numerus="yes">
        <source>%n items hold a mounted file system and stayed in place.</source>
        <translation>
            <numerusform>%n Objekt enthält ein eingehängtes Dateisystem und ist geblieben, wo es war.</numerusform>
            <numerusform>%n Objekte enthalten ein eingehängtes Dateisystem und sind geblieben, wo sie waren.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item has changed since the scan and stayed in place.</source>
        <translation>1 Objekt hat sich seit der Suche verändert und ist geblieben, wo es war.</translation>
    </message>
    <message numerus="yes">
        <source>%n items have changed since the scan and stayed in place.</source>
        <translation>
            <numerusform>%n Objekt hat sich seit der Suche verändert und ist geblieben, wo es war.</numerusform>
            <numerusform>%n Objekte haben sich seit der Suche verändert und sind geblieben, wo sie waren.</numerusform>
        </translation>
    </message>
    <message>
        <source>Reveal them in Finder to remove them by hand.</source>
        <translation>Zeigen Sie sie in ihrem Ordner an, um sie von Hand zu entfernen.</translation>
    </message>
    <message>
        <source>Also removed with it: %1.</source>
        <translation>Ebenfalls mit entfernt: %1.</translation>
    </message>
    <message>
        <source>. Uninstall again to see what goes now.</source>
        <translation>. Deinstallieren Sie erneut, um zu sehen, was jetzt entfernt wird.</translation>
    </message>
    <message>
        <source>The Trash</source>
        <translation>Der Papierkorb</translation>
    </message>
    <message>
        <source>Removed 1 item, freeing %1</source>
        <translation>1 Objekt entfernt, %1 frei geworden</translation>
    </message>
    <message numerus="yes">
        <source>Removed %n items, freeing %1</source>
        <translation>
            <numerusform>%n Objekt entfernt, %1 frei geworden</numerusform>
            <numerusform>%n Objekte entfernt, %1 frei geworden</numerusform>
        </translation>
    </message>
    <message>
        <source>1 of them went to the Trash; empty it to free its space.</source>
        <translation>1 davon wurde in den Papierkorb verschoben; leeren Sie ihn, um den Speicherplatz freizugeben.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them went to the Trash; empty it to free their space.</source>
        <translation>
            <numerusform>%n davon wurde in den Papierkorb verschoben; leeren Sie ihn, um den Speicherplatz freizugeben.</numerusform>
            <numerusform>%n davon wurden in den Papierkorb verschoben; leeren Sie ihn, um den Speicherplatz freizugeben.</numerusform>
        </translation>
    </message>
    <message>
        <source>The administrator declined, so 1 item stayed in place.</source>
        <translation>Der Administrator hat abgelehnt, daher ist 1 Objekt geblieben, wo es war.</translation>
    </message>
    <message numerus="yes">
        <source>The administrator declined, so %n items stayed in place.</source>
        <translation>
            <numerusform>Der Administrator hat abgelehnt, daher ist %n Objekt geblieben, wo es war.</numerusform>
            <numerusform>Der Administrator hat abgelehnt, daher sind %n Objekte geblieben, wo sie waren.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item changed since the scan and stayed in place.</source>
        <translation>1 Objekt hat sich seit der Suche verändert und ist geblieben, wo es war.</translation>
    </message>
    <message numerus="yes">
        <source>%n items changed since the scan and stayed in place.</source>
        <translation>
            <numerusform>%n Objekt hat sich seit der Suche verändert und ist geblieben, wo es war.</numerusform>
            <numerusform>%n Objekte haben sich seit der Suche verändert und sind geblieben, wo sie waren.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 could not remove 1 item</source>
        <translation>%1 konnte 1 Objekt nicht entfernen</translation>
    </message>
    <message numerus="yes">
        <source>%1 could not remove %n items</source>
        <translation>
            <numerusform>%1 konnte %n Objekt nicht entfernen</numerusform>
            <numerusform>%1 konnte %n Objekte nicht entfernen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OutcomeBanner</name>
    <message>
        <source>Reveal in Finder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Put Back</source>
        <translation>Wiederherstellen</translation>
    </message>
</context>
<context>
    <name>OverviewView</name>
    <message>
        <source>No access</source>
        <translation>Kein Zugriff</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Sauber</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Disk space used</source>
        <translation>Belegter Speicherplatz</translation>
    </message>
    <message>
        <source>Safe to remove</source>
        <translation>Sicher zu entfernen</translation>
    </message>
    <message>
        <source>Worth a review</source>
        <translation>Einen Blick wert</translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation>%1 frei</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>Scan Again</source>
        <translation>Erneut suchen</translation>
    </message>
    <message>
        <source>Scan This Mac</source>
        <translation>Diesen Computer durchsuchen</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Wird durchsucht …</translation>
    </message>
    <message>
        <source>%1 can be removed safely. Open a category to review it.</source>
        <translation>Sicher entfernbar: %1. Öffnen Sie eine Kategorie, um sie zu prüfen.</translation>
    </message>
    <message>
        <source>Scanning only looks. Nothing is removed until you choose to.</source>
        <translation>Die Suche schaut nur nach. Nichts wird entfernt, bevor Sie es wünschen.</translation>
    </message>
    <message>
        <source>scanning</source>
        <translation>wird durchsucht</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Cancel Scan</source>
        <translation>Suche abbrechen</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>1 year</source>
        <translation>1 Jahr</translation>
    </message>
    <message>
        <source>1 month</source>
        <translation>1 Monat</translation>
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
            <numerusform>%n Jahr</numerusform>
            <numerusform>%n Jahre</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n months</source>
        <translation>
            <numerusform>%n Monat</numerusform>
            <numerusform>%n Monate</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>1 file · %1 so far</source>
        <translation>1 Datei · bisher %1</translation>
    </message>
    <message numerus="yes">
        <source>%n files · %1 so far</source>
        <translation>
            <numerusform>%n Datei · bisher %1</numerusform>
            <numerusform>%n Dateien · bisher %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RelatedFilesFinder</name>
    <message>
        <source>Needs administrator rights</source>
        <translation>Erfordert Administratorrechte</translation>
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
        <translation>1 Tag</translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <translation>
            <numerusform>%n Tag</numerusform>
            <numerusform>%n Tage</numerusform>
        </translation>
    </message>
    <message>
        <source>Large files are bigger than</source>
        <translation>Große Dateien: größer als</translation>
    </message>
    <message>
        <source>Downloads count as old after</source>
        <translation>Alte Downloads: älter als</translation>
    </message>
    <message>
        <source>Apps count as unused after</source>
        <translation>Ungenutzte Anwendungen: länger unbenutzt als</translation>
    </message>
    <message>
        <source>Changes apply the next time you scan.</source>
        <translation>Änderungen gelten ab der nächsten Suche.</translation>
    </message>
    <message>
        <source>System journal keeps the last</source>
        <translation>Systemjournal aufbewahren für</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Sidebar</source>
        <translation>Seitenleiste</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Deinstallieren</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Anwendungen</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Erkunden</translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation>Speicherbelegung</translation>
    </message>
    <message>
        <source>Clean Up</source>
        <translation>Aufräumen</translation>
    </message>
    <message>
        <source>%1, scanning</source>
        <translation>%1, wird durchsucht</translation>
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
        <translation>Erfordert die Erlaubnis des Administrators</translation>
    </message>
    <message>
        <source>Emptied by apt-get</source>
        <translation>Wird von apt-get geleert</translation>
    </message>
    <message>
        <source>journalctl keeps the last %1</source>
        <translation>journalctl bewahrt Einträge für %1 auf</translation>
    </message>
    <message>
        <source>Moved to the Trash</source>
        <translation>Wird in den Papierkorb verschoben</translation>
    </message>
    <message>
        <source>Another user&apos;s</source>
        <translation>Gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>Removed by Flatpak</source>
        <translation>Wird von Flatpak entfernt</translation>
    </message>
    <message>
        <source>, revision %1</source>
        <translation>, Revision %1</translation>
    </message>
    <message>
        <source>Removed by snapd</source>
        <translation>Wird von snapd entfernt</translation>
    </message>
    <message>
        <source>Package Downloads</source>
        <translation>Heruntergeladene Pakete</translation>
    </message>
    <message>
        <source>System Journal</source>
        <translation>Systemjournal</translation>
    </message>
    <message>
        <source>Crash Reports</source>
        <translation>Absturzberichte</translation>
    </message>
    <message>
        <source>Unused Runtimes</source>
        <translation>Ungenutzte Laufzeitumgebungen</translation>
    </message>
    <message>
        <source>Disabled Snap Revisions</source>
        <translation>Deaktivierte Snap-Revisionen</translation>
    </message>
</context>
<context>
    <name>SystemPackages</name>
    <message>
        <source>It is not a flatpak runtime or extension.</source>
        <translation>Es ist keine Flatpak-Laufzeitumgebung oder -Erweiterung.</translation>
    </message>
    <message>
        <source>It is not in a flatpak installation of this computer.</source>
        <translation>Es befindet sich in keiner Flatpak-Installation dieses Computers.</translation>
    </message>
    <message>
        <source>The flatpak installation cannot be read.</source>
        <translation>Die Flatpak-Installation kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>An installed application uses it now; nothing was removed.</source>
        <translation>Eine installierte Anwendung verwendet es jetzt; es wurde nichts entfernt.</translation>
    </message>
    <message>
        <source>Flatpak&apos;s system helper cannot be reached.</source>
        <translation>Der Systemhelfer von Flatpak ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The administrator&apos;s consent was not given.</source>
        <translation>Die Zustimmung des Administrators wurde nicht erteilt.</translation>
    </message>
    <message>
        <source>Its manager cannot be reached.</source>
        <translation>Die zuständige Paketverwaltung ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The removal was cancelled.</source>
        <translation>Das Entfernen wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Its manager could not remove it.</source>
        <translation>Die zuständige Paketverwaltung konnte es nicht entfernen.</translation>
    </message>
    <message>
        <source>Flatpak cannot be asked on this computer.</source>
        <translation>Flatpak kann auf diesem Computer nicht befragt werden.</translation>
    </message>
    <message>
        <source>It is no longer installed.</source>
        <translation>Es ist nicht mehr installiert.</translation>
    </message>
    <message>
        <source>This is not a revision snapd knows.</source>
        <translation>Dies ist keine Revision, die snapd kennt.</translation>
    </message>
    <message>
        <source>snapd is not running.</source>
        <translation>snapd läuft nicht.</translation>
    </message>
    <message>
        <source>The snap is no longer installed.</source>
        <translation>Der Snap ist nicht mehr installiert.</translation>
    </message>
    <message>
        <source>It is the revision in use; snapd keeps it.</source>
        <translation>Es ist die verwendete Revision; snapd behält sie.</translation>
    </message>
    <message>
        <source>snapd no longer keeps this revision.</source>
        <translation>snapd bewahrt diese Revision nicht mehr auf.</translation>
    </message>
</context>
</TS>
