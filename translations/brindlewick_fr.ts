<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ActionBar</name>
    <message>
        <source>Nothing selected</source>
        <translation>Aucune sélection</translation>
    </message>
    <message>
        <source>%1 of %2 selected  ·  %3</source>
        <translation>%1 sur %2 sélectionnés  ·  %3</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Tout désélectionner</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
</context>
<context>
    <name>AppDetail</name>
    <message>
        <source>Choose an app to uninstall</source>
        <translation>Choisissez une application à désinstaller</translation>
    </message>
    <message>
        <source>Select an app in the list, or drop one anywhere on this window. Brindlewick finds its preferences, caches and other files so nothing is left behind.</source>
        <translation>Sélectionnez une application dans la liste ou déposez-en une sur cette fenêtre. Brindlewick trouve ses préférences, ses caches et ses autres fichiers pour que rien ne reste derrière.</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Désinstaller</translation>
    </message>
    <message>
        <source>Removal progress</source>
        <translation>Progression de la suppression</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Removing %1…</source>
        <translation>Suppression de %1…</translation>
    </message>
    <message>
        <source>Removing %1 with %2…</source>
        <translation>Suppression de %1 avec %2…</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 élément</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>Move %1 and %2 to the Trash?</source>
        <translation>Mettre %1 et %2 à la corbeille ?</translation>
    </message>
    <message>
        <source>Uninstall %1?</source>
        <translation>Désinstaller %1 ?</translation>
    </message>
    <message>
        <source>Uninstall %1 and move %2 to the Trash?</source>
        <translation>Désinstaller %1 et mettre %2 à la corbeille ?</translation>
    </message>
    <message>
        <source>%1 will be removed by %2. It cannot be put back from the Trash, but it can be installed again.</source>
        <translation>%1 sera supprimé par %2. Il ne pourra pas être restauré depuis la corbeille, mais il pourra être réinstallé.</translation>
    </message>
    <message>
        <source>Other packages that depend on it may be removed with it.</source>
        <translation>D’autres paquets qui en dépendent pourront être supprimés avec lui.</translation>
    </message>
    <message>
        <source>This package will be removed with it: </source>
        <translation>Ce paquet sera supprimé avec lui : </translation>
    </message>
    <message>
        <source>These packages will be removed with it: </source>
        <translation>Ces paquets seront supprimés avec lui : </translation>
    </message>
    <message>
        <source>1 item will be moved to the Trash once it is gone; you can put them back until you empty it.</source>
        <translation>1 élément sera ensuite mis à la corbeille ; vous pourrez le restaurer jusqu’à ce que vous la vidiez.</translation>
    </message>
    <message numerus="yes">
        <source>%n items will be moved to the Trash once it is gone; you can put them back until you empty it.</source>
        <translation>
            <numerusform>%n élément sera ensuite mis à la corbeille ; vous pourrez le restaurer jusqu’à ce que vous la vidiez.</numerusform>
            <numerusform>%n éléments seront ensuite mis à la corbeille ; vous pourrez les restaurer jusqu’à ce que vous la vidiez.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is protected</source>
        <translation>%1 est protégé</translation>
    </message>
    <message>
        <source>Apps that are part of macOS cannot be removed.</source>
        <translation>Les applications qui font partie du système ne peuvent pas être supprimées.</translation>
    </message>
    <message>
        <source>Looking for files that belong to %1…</source>
        <translation>Recherche des fichiers de %1…</translation>
    </message>
    <message>
        <source>%1 is open. Quit it before uninstalling.</source>
        <translation>%1 est ouvert. Quittez-le avant de le désinstaller.</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Quitter %1</translation>
    </message>
    <message>
        <source>%1 cannot be uninstalled from here</source>
        <translation>%1 ne peut pas être désinstallé d’ici</translation>
    </message>
    <message>
        <source>Untick the application to move only its files to the Trash.</source>
        <translation>Décochez l’application pour ne mettre que ses fichiers à la corbeille.</translation>
    </message>
    <message>
        <source>Move %1 of %2 to the Trash?</source>
        <translation>Mettre %1 de %2 à la corbeille ?</translation>
    </message>
    <message>
        <source>You can put everything back from the Trash until you empty it.</source>
        <translation>Vous pourrez tout restaurer depuis la corbeille jusqu’à ce que vous la vidiez.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mettre à la corbeille</translation>
    </message>
    <message>
        <source>Move %1 to the Trash?</source>
        <translation>Mettre %1 à la corbeille ?</translation>
    </message>
</context>
<context>
    <name>AppHeader</name>
    <message>
        <source>Show in Finder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Version and source</source>
        <translation>Version et source</translation>
    </message>
</context>
<context>
    <name>AppIdentity</name>
    <message>
        <source>About Brindlewick</source>
        <translation>À propos de Brindlewick</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Brindlewick %1&lt;/h3&gt;&lt;p&gt;Gives disk space back: cleans up by category and uninstalls applications with their files, through the Trash.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Brindlewick %1&lt;/h3&gt;&lt;p&gt;Libère de l’espace disque : fait le ménage par catégorie et désinstalle les applications avec leurs fichiers, en passant par la corbeille.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>AppRow</name>
    <message>
        <source>Part of macOS</source>
        <translation>Fait partie du système</translation>
    </message>
</context>
<context>
    <name>AppSources</name>
    <message>
        <source>It is not a flatpak.</source>
        <translation>Ce n’est pas un flatpak.</translation>
    </message>
    <message>
        <source>It is installed for all users, and Flatpak&apos;s system helper, which alone may remove it, cannot be reached.</source>
        <translation>Il est installé pour tous les utilisateurs, et l’assistant système de Flatpak, seul autorisé à le supprimer, est injoignable.</translation>
    </message>
    <message>
        <source>Flatpak&apos;s system helper cannot be reached.</source>
        <translation>L’assistant système de Flatpak est injoignable.</translation>
    </message>
    <message>
        <source>The system needs %1, so it cannot be removed from here.</source>
        <translation>Le système a besoin de %1 ; il ne peut donc pas être supprimé d’ici.</translation>
    </message>
    <message>
        <source>Packages cannot be removed from here because PackageKit is not running.</source>
        <translation>Les paquets ne peuvent pas être supprimés d’ici car PackageKit n’est pas lancé.</translation>
    </message>
    <message>
        <source>PackageKit could not finish the transaction.</source>
        <translation>PackageKit n’a pas pu terminer la transaction.</translation>
    </message>
    <message>
        <source>This application is not a package.</source>
        <translation>Cette application n’est pas un paquet.</translation>
    </message>
    <message>
        <source>PackageKit cannot look up %1: %2</source>
        <translation>PackageKit ne peut pas rechercher %1 : %2</translation>
    </message>
    <message>
        <source>The package %1 is not installed any more.</source>
        <translation>Le paquet %1 n’est plus installé.</translation>
    </message>
    <message>
        <source>PackageKit cannot remove %1: %2</source>
        <translation>PackageKit ne peut pas supprimer %1 : %2</translation>
    </message>
    <message>
        <source>Removing %1 would also remove %2, which the system needs.</source>
        <translation>Supprimer %1 supprimerait aussi %2, dont le système a besoin.</translation>
    </message>
    <message>
        <source>Debian package · %1</source>
        <translation>Paquet Debian · %1</translation>
    </message>
    <message>
        <source>the package manager</source>
        <translation>le gestionnaire de paquets</translation>
    </message>
    <message>
        <source>This is not a snap that snapd knows by name.</source>
        <translation>Ce n’est pas un snap que snapd connaît par son nom.</translation>
    </message>
    <message>
        <source>Snaps cannot be removed from here because snapd is not running.</source>
        <translation>Les snaps ne peuvent pas être supprimés d’ici car snapd n’est pas lancé.</translation>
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
        <translation>Son gestionnaire n’a pas pu être interrogé.</translation>
    </message>
</context>
<context>
    <name>AppsView</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Last Used</source>
        <translation>Dernière utilisation</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Trier par</translation>
    </message>
    <message>
        <source>Sort applications</source>
        <translation>Trier les applications</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Reload the list of applications</source>
        <translation>Recharger la liste des applications</translation>
    </message>
    <message>
        <source>Search applications</source>
        <translation>Rechercher des applications</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Finding applications…</source>
        <translation>Recherche des applications…</translation>
    </message>
    <message>
        <source>Unused for %1</source>
        <translation>Inutilisées : %1</translation>
    </message>
    <message>
        <source>Show only apps not opened in the last %1, or with no record of being opened</source>
        <translation>N’afficher que les applications non ouvertes depuis plus de %1, ou dont l’ouverture n’a jamais été enregistrée</translation>
    </message>
    <message>
        <source>No applications found</source>
        <translation>Aucune application trouvée</translation>
    </message>
    <message>
        <source>No applications match</source>
        <translation>Aucune application ne correspond</translation>
    </message>
    <message>
        <source>Applications installed here as flatpaks, packages, AppImages or snaps appear in this list.</source>
        <translation>Les applications installées ici en tant que flatpaks, paquets, AppImages ou snaps apparaissent dans cette liste.</translation>
    </message>
    <message>
        <source>Every app here has been opened in the last %1.</source>
        <translation>Chaque application ici a été ouverte il y a moins de %1.</translation>
    </message>
    <message>
        <source>Try a different search.</source>
        <translation>Essayez une autre recherche.</translation>
    </message>
    <message>
        <source>Sort By</source>
        <translation>Trier par</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Rechercher…</translation>
    </message>
    <message>
        <source>Uninstall…</source>
        <translation>Désinstaller…</translation>
    </message>
</context>
<context>
    <name>BrindlewickApp</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Paramètres…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>About Brindlewick</source>
        <translation>À propos de Brindlewick</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Édition</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>A&amp;ffichage</translation>
    </message>
</context>
<context>
    <name>BusyIndicator</name>
    <message>
        <source>In progress</source>
        <translation>En cours</translation>
    </message>
</context>
<context>
    <name>CategoryView</name>
    <message>
        <source>Scanning %1…</source>
        <translation>Analyse de « %1 »…</translation>
    </message>
    <message>
        <source>The Trash is not readable</source>
        <translation>La corbeille n’est pas lisible</translation>
    </message>
    <message>
        <source>macOS only lets apps with Full Disk Access look inside the Trash. Turn it on for Brindlewick in System Settings, then scan again.</source>
        <translation>Votre utilisateur ne peut pas lister le dossier de la corbeille. Donnez-lui l’accès en lecture à ce dossier, puis relancez l’analyse.</translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Vider la corbeille</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mettre à la corbeille</translation>
    </message>
    <message>
        <source>Nothing to clean here</source>
        <translation>Rien à nettoyer ici</translation>
    </message>
    <message>
        <source>No %1 were found.</source>
        <translation>Rien n’a été trouvé dans « %1 ».</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>Analyse annulée</translation>
    </message>
    <message>
        <source>Nothing was changed. Scan again to see what can be cleaned.</source>
        <translation>Rien n’a été modifié. Relancez l’analyse pour voir ce qui peut être nettoyé.</translation>
    </message>
    <message>
        <source>Scan Again</source>
        <translation>Analyser à nouveau</translation>
    </message>
    <message>
        <source>Open Privacy Settings</source>
        <translation>Afficher le dossier de la corbeille</translation>
    </message>
    <message>
        <source>Scan this category again</source>
        <translation>Analyser à nouveau cette catégorie</translation>
    </message>
    <message>
        <source>Put Back</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Permanently delete 1 item from the Trash?</source>
        <translation>Supprimer définitivement 1 élément de la corbeille ?</translation>
    </message>
    <message numerus="yes">
        <source>Permanently delete %n items from the Trash?</source>
        <translation>
            <numerusform>Supprimer définitivement %n élément de la corbeille ?</numerusform>
            <numerusform>Supprimer définitivement %n éléments de la corbeille ?</numerusform>
        </translation>
    </message>
    <message>
        <source>This frees %1 and cannot be undone.</source>
        <translation>Cela libère un espace de %1 et ne peut pas être annulé.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message numerus="yes">
        <source>Stopping after the current item… %n file(s) deleted, %1</source>
        <translation>
            <numerusform>Arrêt après l’élément en cours… %n fichier supprimé, %1</numerusform>
            <numerusform>Arrêt après l’élément en cours… %n fichiers supprimés, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Deleting… %n file(s) deleted, %1</source>
        <translation>
            <numerusform>Suppression… %n fichier supprimé, %1</numerusform>
            <numerusform>Suppression… %n fichiers supprimés, %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Emptying the Trash</source>
        <translation>Vidage de la corbeille</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Nothing of the system&apos;s own was found.</source>
        <translation>Rien de propre au système n’a été trouvé.</translation>
    </message>
    <message>
        <source>Cancel Scan</source>
        <translation>Annuler l’analyse</translation>
    </message>
    <message>
        <source>Empty Trash…</source>
        <translation>Vider la corbeille…</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Mettre à la corbeille…</translation>
    </message>
    <message>
        <source>Move 1 item to the Trash?</source>
        <translation>Mettre 1 élément à la corbeille ?</translation>
    </message>
    <message numerus="yes">
        <source>Move %n items to the Trash?</source>
        <translation>
            <numerusform>Mettre %n élément à la corbeille ?</numerusform>
            <numerusform>Mettre %n éléments à la corbeille ?</numerusform>
        </translation>
    </message>
    <message>
        <source>You can put them back from the Trash until you empty it.</source>
        <translation>Vous pourrez les restaurer depuis la corbeille jusqu’à ce que vous la vidiez.</translation>
    </message>
</context>
<context>
    <name>CleanCategory</name>
    <message>
        <source>Temporary data apps keep to start faster. Apps rebuild it when they need it.</source>
        <translation>Données temporaires que les applications conservent pour démarrer plus vite. Elles les reconstruisent au besoin.</translation>
    </message>
    <message>
        <source>Diagnostic logs and crash reports written by apps.</source>
        <translation>Journaux de diagnostic et rapports de plantage écrits par les applications.</translation>
    </message>
    <message>
        <source>Build output and package-manager caches from Xcode, Homebrew, npm and similar tools. They are re-downloaded or rebuilt on demand.</source>
        <translation>Résultats de compilation et caches de gestionnaires de paquets de Cargo, Gradle, npm, pip et outils semblables. Ils sont retéléchargés ou reconstruits à la demande.</translation>
    </message>
    <message>
        <source>Settings and data that belong to apps no longer installed on this Mac. Review before removing: a few command-line tools keep data here too.</source>
        <translation>Réglages et données d’applications qui ne sont plus installées sur cet ordinateur. À vérifier avant suppression : quelques outils en ligne de commande y gardent aussi des données.</translation>
    </message>
    <message>
        <source>Disk images and installer packages in %1, %2 and %3. Once the app is installed these are usually not needed.</source>
        <translation>Images disque et paquets d’installation dans %1, %2 et %3. Une fois l’application installée, ils ne servent généralement plus.</translation>
    </message>
    <message>
        <source>Items in %1 that have not been opened or changed in the last %2.</source>
        <translation>Éléments de %1 qui n’ont été ni ouverts ni modifiés depuis plus de %2.</translation>
    </message>
    <message>
        <source>Files over %1 in %2, %3, %4 and %5.</source>
        <translation>Fichiers de plus de %1 dans %2, %3, %4 et %5.</translation>
    </message>
    <message>
        <source>Local iPhone and iPad backups made through Finder. Removing one cannot be undone once the Trash is emptied.</source>
        <translation>Sauvegardes locales d’iPhone et d’iPad conservées dans ~/Library/Application Support/MobileSync. Une suppression devient irréversible une fois la corbeille vidée.</translation>
    </message>
    <message>
        <source>Everything currently in the Trash. Emptying it is permanent.</source>
        <translation>Tout ce qui se trouve dans la corbeille. La vider est définitif.</translation>
    </message>
    <message>
        <source>Downloaded packages, system journals older than %1, crash reports, and runtimes and snap revisions nothing uses any more. The system&apos;s own tools remove them, most with the administrator&apos;s permission.</source>
        <translation>Paquets téléchargés, journaux système de plus de %1, rapports de plantage, ainsi que runtimes et révisions de snaps que plus rien n’utilise. Les outils du système les suppriment eux-mêmes, la plupart avec l’autorisation de l’administrateur.</translation>
    </message>
</context>
<context>
    <name>CleanupScanner</name>
    <message>
        <source>Backed up %1</source>
        <translation>Sauvegardé le %1</translation>
    </message>
    <message>
        <source>Last touched %1</source>
        <translation>Dernier accès %1</translation>
    </message>
    <message>
        <source>Build output</source>
        <translation>Résultats de compilation</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 dans %2</translation>
    </message>
    <message>
        <source>node_modules in %1</source>
        <translation>node_modules dans %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Open Scan…</source>
        <translation>Ouvrir une analyse…</translation>
    </message>
    <message>
        <source>Open Scan</source>
        <translation>Ouvrir une analyse</translation>
    </message>
    <message>
        <source>Scans (*.json *.ncdu);;All files (*)</source>
        <translation>Analyses (*.json *.ncdu);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>The scan could not be opened.</source>
        <translation>L’analyse n’a pas pu être ouverte.</translation>
    </message>
</context>
<context>
    <name>DiskMapView</name>
    <message>
        <source>folder, not readable</source>
        <translation>dossier, illisible</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>dossier</translation>
    </message>
    <message>
        <source>file</source>
        <translation>fichier</translation>
    </message>
    <message>
        <source>link</source>
        <translation>lien</translation>
    </message>
    <message>
        <source>other</source>
        <translation>autre</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Archives and disk images</source>
        <translation>Archives et images disque</translation>
    </message>
    <message>
        <source>Code and build output</source>
        <translation>Code et résultats de compilation</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Caches</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source>Disk map</source>
        <translation>Carte du disque</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message numerus="yes">
        <source>%n smaller items — %1</source>
        <translation>
            <numerusform>%n élément plus petit — %1</numerusform>
            <numerusform>%n éléments plus petits — %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n smaller items</source>
        <translation>
            <numerusform>%n élément plus petit</numerusform>
            <numerusform>%n éléments plus petits</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DiskUsageModel</name>
    <message numerus="yes">
        <source>, folder of %n items</source>
        <translation>
            <numerusform>, dossier de %n élément</numerusform>
            <numerusform>, dossier de %n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (not readable)</source>
        <translation>%1 (illisible)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Part</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Éléments</translation>
    </message>
    <message>
        <source>Last Change</source>
        <translation>Dernière modification</translation>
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
        <translation>Le dossier n’a pas pu être lu.</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>Le fichier n’a pas pu être ouvert.</translation>
    </message>
    <message>
        <source>The file is not a scan this program can read.</source>
        <translation>Ce fichier n’est pas une analyse que ce programme sait lire.</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>Le fichier n’a pas pu être lu.</translation>
    </message>
</context>
<context>
    <name>DiskUsageView</name>
    <message>
        <source>Home</source>
        <translation>Dossier personnel</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Analyse…</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>Analyse annulée</translation>
    </message>
    <message>
        <source>Nothing was changed. Choose a folder to scan.</source>
        <translation>Rien n’a été modifié. Choisissez un dossier à analyser.</translation>
    </message>
    <message>
        <source>This folder could not be scanned</source>
        <translation>Ce dossier n’a pas pu être analysé</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Copier le chemin</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Mettre à la corbeille…</translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation>Utilisation du disque</translation>
    </message>
    <message>
        <source>Folder to scan</source>
        <translation>Dossier à analyser</translation>
    </message>
    <message>
        <source>Folder shown</source>
        <translation>Dossier affiché</translation>
    </message>
    <message>
        <source>Scan Home</source>
        <translation>Analyser le dossier personnel</translation>
    </message>
    <message>
        <source>Folder contents</source>
        <translation>Contenu du dossier</translation>
    </message>
    <message>
        <source>Choose a Folder to Scan</source>
        <translation>Choisir un dossier à analyser</translation>
    </message>
    <message>
        <source> — %1 used, %2 free</source>
        <translation> — %1 utilisés, %2 libres</translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation>Choisir un dossier…</translation>
    </message>
    <message>
        <source>Scanning %1…</source>
        <translation>Analyse de %1…</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders not readable</source>
        <translation>
            <numerusform>%n dossier illisible</numerusform>
            <numerusform>%n dossiers illisibles</numerusform>
        </translation>
    </message>
    <message>
        <source>Listed in &lt;a href=&quot;category:%1&quot;&gt;%2&lt;/a&gt;</source>
        <translation>Listé dans &lt;a href=&quot;category:%1&quot;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Belongs to %1</source>
        <translation>Appartient à %1</translation>
    </message>
    <message>
        <source>Move “%1” to the Trash?</source>
        <translation>Mettre « %1 » à la corbeille ?</translation>
    </message>
    <message>
        <source>%1. You can put it back from the Trash, or with Put Back here.</source>
        <translation>%1. Vous pourrez le restaurer depuis la corbeille, ou ici avec « Restaurer ».</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mettre à la corbeille</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 élément</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Found items</source>
        <translation>Éléments trouvés</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Copier le chemin</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>Measuring…</source>
        <translation>Mesure…</translation>
    </message>
    <message>
        <source>Can&apos;t be read</source>
        <translation>Illisible</translation>
    </message>
    <message>
        <source>Empty folder</source>
        <translation>Dossier vide</translation>
    </message>
    <message>
        <source>1 more item</source>
        <translation>1 autre élément</translation>
    </message>
    <message numerus="yes">
        <source>%n more items</source>
        <translation>
            <numerusform>%n autre élément</numerusform>
            <numerusform>%n autres éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>Depuis %1</translation>
    </message>
    <message>
        <source> · deleted %1</source>
        <translation> · supprimé le %1</translation>
    </message>
    <message>
        <source>%1, %2, %3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message>
        <source>ticked</source>
        <translation>coché</translation>
    </message>
    <message>
        <source>partly ticked</source>
        <translation>partiellement coché</translation>
    </message>
    <message>
        <source>not ticked</source>
        <translation>non coché</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>depuis %1</translation>
    </message>
    <message>
        <source>deleted %1</source>
        <translation>supprimé le %1</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>dans %1</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Élément</translation>
    </message>
</context>
<context>
    <name>FileViewer</name>
    <message>
        <source>Could Not Show the Folder</source>
        <translation>Impossible d’afficher le dossier</translation>
    </message>
    <message>
        <source>No file manager answered, and the folder could not be opened.</source>
        <translation>Aucun gestionnaire de fichiers n’a répondu et le dossier n’a pas pu être ouvert.</translation>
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
        <translation>Zéro ko</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 octet</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>ko</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>To</translation>
    </message>
    <message>
        <source>PB</source>
        <translation>Po</translation>
    </message>
    <message>
        <source>EB</source>
        <translation>Eo</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>a size and its unit: 12.3 MB</comment>
        <translation>%1&#xa0;%2</translation>
    </message>
    <message>
        <source>No record of use</source>
        <translation>Aucune utilisation enregistrée</translation>
    </message>
    <message>
        <source>Used %1</source>
        <comment>the last use of an application: Used 3 weeks ago</comment>
        <translation>Utilisée %1</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n octet</numerusform>
            <numerusform>%n octets</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FoundFile</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Caches</translation>
    </message>
    <message>
        <source>App Data</source>
        <translation>Données de l’application</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Sandbox Data</source>
        <translation>Données du bac à sable</translation>
    </message>
    <message>
        <source>Autostart</source>
        <translation>Démarrage automatique</translation>
    </message>
    <message>
        <source>Launcher Entries</source>
        <translation>Lanceurs</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Icônes</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
</context>
<context>
    <name>FullDiskAccessNotice</name>
    <message>
        <source>Allow Full Disk Access to include the Trash</source>
        <translation>Autorisez la lecture de la corbeille pour l’inclure</translation>
    </message>
    <message>
        <source>Open Privacy &amp; Security, turn on Brindlewick under Full Disk Access, then check again. Everything else works without it.</source>
        <translation>Votre utilisateur ne peut pas lister le dossier de la corbeille. Donnez-lui l’accès en lecture à ce dossier, puis vérifiez à nouveau. Tout le reste fonctionne sans cela.</translation>
    </message>
    <message>
        <source>Open Privacy Settings</source>
        <translation>Afficher le dossier de la corbeille</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Vérifier à nouveau</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>1 item</source>
        <translation>1 élément</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n élément</numerusform>
            <numerusform>%n éléments</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing was put back</source>
        <translation>Rien n’a été restauré</translation>
    </message>
    <message>
        <source>Put back %1 from the Trash</source>
        <translation>Restauration depuis la corbeille : %1</translation>
    </message>
    <message>
        <source>%1 was not removed</source>
        <translation>%1 n’a pas été supprimé</translation>
    </message>
    <message>
        <source>Removed %1</source>
        <translation>%1 supprimé</translation>
    </message>
    <message>
        <source>Removed %1 and moved %2 (%3) to the Trash</source>
        <translation>%1 supprimé ; mis à la corbeille : %2 (%3)</translation>
    </message>
    <message>
        <source>Nothing was removed</source>
        <translation>Rien n’a été supprimé</translation>
    </message>
    <message>
        <source>Deleted %1, freeing %2</source>
        <translation>Supprimé : %1 ; espace libéré : %2</translation>
    </message>
    <message>
        <source>Moved %1 (%2) to the Trash</source>
        <translation>Mis à la corbeille : %1 (%2)</translation>
    </message>
    <message>
        <source>The ticked files were left in place.</source>
        <translation>Les fichiers cochés sont restés en place.</translation>
    </message>
    <message>
        <source>It cannot be put back from the Trash, but it can be installed again.</source>
        <translation>Il ne peut pas être restauré depuis la corbeille, mais il peut être réinstallé.</translation>
    </message>
    <message>
        <source>The administrator&apos;s permission was not given.</source>
        <translation>L’autorisation de l’administrateur n’a pas été donnée.</translation>
    </message>
    <message>
        <source>%1 was no longer installed.</source>
        <translation>%1 n’était plus installé.</translation>
    </message>
    <message>
        <source>Its manager could not be reached.</source>
        <translation>Son gestionnaire n’a pas pu être joint.</translation>
    </message>
    <message>
        <source>The removal was cancelled before anything was removed.</source>
        <translation>La suppression a été annulée avant que quoi que ce soit ne soit supprimé.</translation>
    </message>
    <message>
        <source>Its manager could not remove it.</source>
        <translation>Son gestionnaire n’a pas pu le supprimer.</translation>
    </message>
    <message>
        <source>Its manager could not remove it: %1.</source>
        <translation>Son gestionnaire n’a pas pu le supprimer : %1.</translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because something else is at its place.</source>
        <translation>1 élément est resté dans la corbeille parce qu’autre chose occupe son emplacement.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because something else is at their places.</source>
        <translation>
            <numerusform>%n élément est resté dans la corbeille parce qu’autre chose occupe son emplacement.</numerusform>
            <numerusform>%n éléments sont restés dans la corbeille parce qu’autre chose occupe leurs emplacements.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because nothing records where it came from.</source>
        <translation>1 élément est resté dans la corbeille parce que rien n’indique d’où il vient.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because nothing records where they came from.</source>
        <translation>
            <numerusform>%n élément est resté dans la corbeille parce que rien n’indique d’où il vient.</numerusform>
            <numerusform>%n éléments sont restés dans la corbeille parce que rien n’indique d’où ils viennent.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place is on another disk.</source>
        <translation>1 élément est resté dans la corbeille parce que son emplacement est sur un autre disque.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places are on another disk.</source>
        <translation>
            <numerusform>%n élément est resté dans la corbeille parce que son emplacement est sur un autre disque.</numerusform>
            <numerusform>%n éléments sont restés dans la corbeille parce que leurs emplacements sont sur un autre disque.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place is inside a Trash.</source>
        <translation>1 élément est resté dans la corbeille parce que son emplacement se trouve dans une corbeille.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places are inside a Trash.</source>
        <translation>
            <numerusform>%n élément est resté dans la corbeille parce que son emplacement se trouve dans une corbeille.</numerusform>
            <numerusform>%n éléments sont restés dans la corbeille parce que leurs emplacements se trouvent dans une corbeille.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because the way to its place goes through a link that is not yours or leads elsewhere.</source>
        <translation>1 élément est resté dans la corbeille parce que le chemin vers son emplacement passe par un lien qui ne vous appartient pas ou qui mène ailleurs.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because the way to their places goes through links that are not yours or lead elsewhere.</source>
        <translation>
            <numerusform>%n élément est resté dans la corbeille parce que le chemin vers son emplacement passe par un lien qui ne vous appartient pas ou qui mène ailleurs.</numerusform>
            <numerusform>%n éléments sont restés dans la corbeille parce que le chemin vers leurs emplacements passe par des liens qui ne vous appartiennent pas ou qui mènent ailleurs.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place cannot be written to.</source>
        <translation>1 élément est resté dans la corbeille parce que son emplacement n’est pas accessible en écriture.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places cannot be written to.</source>
        <translation>
            <numerusform>%n élément est resté dans la corbeille parce que son emplacement n’est pas accessible en écriture.</numerusform>
            <numerusform>%n éléments sont restés dans la corbeille parce que leurs emplacements ne sont pas accessibles en écriture.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item is no longer in the Trash.</source>
        <translation>1 élément n’est plus dans la corbeille.</translation>
    </message>
    <message numerus="yes">
        <source>%n items are no longer in the Trash.</source>
        <translation>
            <numerusform>%n élément n’est plus dans la corbeille.</numerusform>
            <numerusform>%n éléments ne sont plus dans la corbeille.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item has changed since the scan and stayed in the Trash.</source>
        <translation>1 élément a changé depuis l’analyse et est resté dans la corbeille.</translation>
    </message>
    <message numerus="yes">
        <source>%n items have changed since the scan and stayed in the Trash.</source>
        <translation>
            <numerusform>%n élément a changé depuis l’analyse et est resté dans la corbeille.</numerusform>
            <numerusform>%n éléments ont changé depuis l’analyse et sont restés dans la corbeille.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item could not be put back.</source>
        <translation>1 élément n’a pas pu être restauré.</translation>
    </message>
    <message numerus="yes">
        <source>%n items could not be put back.</source>
        <translation>
            <numerusform>%n élément n’a pas pu être restauré.</numerusform>
            <numerusform>%n éléments n’ont pas pu être restaurés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Empty the Trash to free the space.</source>
        <translation>Videz la corbeille pour libérer l’espace.</translation>
    </message>
    <message>
        <source>1 item needs administrator rights.</source>
        <translation>1 élément nécessite les droits d’administrateur.</translation>
    </message>
    <message numerus="yes">
        <source>%n items need administrator rights.</source>
        <translation>
            <numerusform>%n élément nécessite les droits d’administrateur.</numerusform>
            <numerusform>%n éléments nécessitent les droits d’administrateur.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item could not be removed.</source>
        <translation>1 élément n’a pas pu être supprimé.</translation>
    </message>
    <message numerus="yes">
        <source>%n items could not be removed.</source>
        <translation>
            <numerusform>%n élément n’a pas pu être supprimé.</numerusform>
            <numerusform>%n éléments n’ont pas pu être supprimés.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item holds a mounted file system and stayed in place.</source>
        <translation>1 élément contient un système de fichiers monté et est resté en place.</translation>
    </message>
    <message numerus="yes">
        <source>%n items hold a mounted file system and stayed in place.</source>
        <translation>
            <numerusform>%n élément contient un système de fichiers monté et est resté en place.</numerusform>
            <numerusform>%n éléments contiennent un système de fichiers monté et sont restés en place.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item has changed since the scan and stayed in place.</source>
        <translation>1 élément a changé depuis l’analyse et est resté en place.</translation>
    </message>
    <message numerus="yes">
        <source>%n items have changed since the scan and stayed in place.</source>
        <translation>
            <numerusform>%n élément a changé depuis l’analyse et est resté en place.</numerusform>
            <numerusform>%n éléments ont changé depuis l’analyse et sont restés en place.</numerusform>
        </translation>
    </message>
    <message>
        <source>Reveal them in Finder to remove them by hand.</source>
        <translation>Affichez-les dans leur dossier pour les supprimer à la main.</translation>
    </message>
    <message>
        <source>Also removed with it: %1.</source>
        <translation>Autres paquets supprimés avec lui : %1.</translation>
    </message>
    <message>
        <source>. Uninstall again to see what goes now.</source>
        <translation>. Relancez la désinstallation pour voir ce qui sera supprimé maintenant.</translation>
    </message>
    <message>
        <source>The Trash</source>
        <translation>La corbeille</translation>
    </message>
    <message>
        <source>Removed 1 item, freeing %1</source>
        <translation>1 élément supprimé ; espace libéré : %1</translation>
    </message>
    <message numerus="yes">
        <source>Removed %n items, freeing %1</source>
        <translation>
            <numerusform>%n élément supprimé ; espace libéré : %1</numerusform>
            <numerusform>%n éléments supprimés ; espace libéré : %1</numerusform>
        </translation>
    </message>
    <message>
        <source>1 of them went to the Trash; empty it to free its space.</source>
        <translation>1 d’entre eux a été mis à la corbeille ; videz-la pour libérer son espace.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them went to the Trash; empty it to free their space.</source>
        <translation>
            <numerusform>%n d’entre eux a été mis à la corbeille ; videz-la pour libérer son espace.</numerusform>
            <numerusform>%n d’entre eux ont été mis à la corbeille ; videz-la pour libérer leur espace.</numerusform>
        </translation>
    </message>
    <message>
        <source>The administrator declined, so 1 item stayed in place.</source>
        <translation>L’administrateur a refusé ; 1 élément est donc resté en place.</translation>
    </message>
    <message numerus="yes">
        <source>The administrator declined, so %n items stayed in place.</source>
        <translation>
            <numerusform>L’administrateur a refusé ; %n élément est donc resté en place.</numerusform>
            <numerusform>L’administrateur a refusé ; %n éléments sont donc restés en place.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item changed since the scan and stayed in place.</source>
        <translation>1 élément a changé depuis l’analyse et est resté en place.</translation>
    </message>
    <message numerus="yes">
        <source>%n items changed since the scan and stayed in place.</source>
        <translation>
            <numerusform>%n élément a changé depuis l’analyse et est resté en place.</numerusform>
            <numerusform>%n éléments ont changé depuis l’analyse et sont restés en place.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 could not remove 1 item</source>
        <translation>%1 n’a pas pu supprimer 1 élément</translation>
    </message>
    <message numerus="yes">
        <source>%1 could not remove %n items</source>
        <translation>
            <numerusform>%1 n’a pas pu supprimer %n élément</numerusform>
            <numerusform>%1 n’a pas pu supprimer %n éléments</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OutcomeBanner</name>
    <message>
        <source>Reveal in Finder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Put Back</source>
        <translation>Restaurer</translation>
    </message>
</context>
<context>
    <name>OverviewView</name>
    <message>
        <source>No access</source>
        <translation>Pas d’accès</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Propre</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Vue d’ensemble</translation>
    </message>
    <message>
        <source>Disk space used</source>
        <translation>Espace disque utilisé</translation>
    </message>
    <message>
        <source>Safe to remove</source>
        <translation>Suppression sans risque</translation>
    </message>
    <message>
        <source>Worth a review</source>
        <translation>À examiner</translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation>%1 libres</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>sur %1</translation>
    </message>
    <message>
        <source>Scan Again</source>
        <translation>Analyser à nouveau</translation>
    </message>
    <message>
        <source>Scan This Mac</source>
        <translation>Analyser cet ordinateur</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Analyse…</translation>
    </message>
    <message>
        <source>%1 can be removed safely. Open a category to review it.</source>
        <translation>Suppression sans risque possible : %1. Ouvrez une catégorie pour l’examiner.</translation>
    </message>
    <message>
        <source>Scanning only looks. Nothing is removed until you choose to.</source>
        <translation>L’analyse ne fait que regarder. Rien n’est supprimé tant que vous ne le décidez pas.</translation>
    </message>
    <message>
        <source>scanning</source>
        <translation>analyse en cours</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Cancel Scan</source>
        <translation>Annuler l’analyse</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>1 year</source>
        <translation>1 an</translation>
    </message>
    <message>
        <source>1 month</source>
        <translation>1 mois</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1&#xa0;Mo</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1&#xa0;Go</translation>
    </message>
    <message numerus="yes">
        <source>%n years</source>
        <translation>
            <numerusform>%n an</numerusform>
            <numerusform>%n ans</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n months</source>
        <translation>
            <numerusform>%n mois</numerusform>
            <numerusform>%n mois</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>1 file · %1 so far</source>
        <translation>1 fichier · %1 pour l’instant</translation>
    </message>
    <message numerus="yes">
        <source>%n files · %1 so far</source>
        <translation>
            <numerusform>%n fichier · %1 pour l’instant</numerusform>
            <numerusform>%n fichiers · %1 pour l’instant</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RelatedFilesFinder</name>
    <message>
        <source>Needs administrator rights</source>
        <translation>Nécessite les droits d’administrateur</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>%1 MB</source>
        <translation>%1&#xa0;Mo</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 jour</translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <translation>
            <numerusform>%n jour</numerusform>
            <numerusform>%n jours</numerusform>
        </translation>
    </message>
    <message>
        <source>Large files are bigger than</source>
        <translation>Les gros fichiers dépassent</translation>
    </message>
    <message>
        <source>Downloads count as old after</source>
        <translation>Les téléchargements sont anciens après</translation>
    </message>
    <message>
        <source>Apps count as unused after</source>
        <translation>Les applications sont inutilisées après</translation>
    </message>
    <message>
        <source>Changes apply the next time you scan.</source>
        <translation>Les changements s’appliquent à la prochaine analyse.</translation>
    </message>
    <message>
        <source>System journal keeps the last</source>
        <translation>Le journal système est conservé pendant</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Sidebar</source>
        <translation>Barre latérale</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Vue d’ensemble</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Désinstaller</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Explorer</translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation>Utilisation du disque</translation>
    </message>
    <message>
        <source>Clean Up</source>
        <translation>Nettoyer</translation>
    </message>
    <message>
        <source>%1, scanning</source>
        <translation>%1, analyse en cours</translation>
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
        <translation>Nécessite l’autorisation de l’administrateur</translation>
    </message>
    <message>
        <source>Emptied by apt-get</source>
        <translation>Vidé par apt-get</translation>
    </message>
    <message>
        <source>journalctl keeps the last %1</source>
        <translation>journalctl garde %1 d’historique</translation>
    </message>
    <message>
        <source>Moved to the Trash</source>
        <translation>Mis à la corbeille</translation>
    </message>
    <message>
        <source>Another user&apos;s</source>
        <translation>Appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>Removed by Flatpak</source>
        <translation>Supprimé par Flatpak</translation>
    </message>
    <message>
        <source>, revision %1</source>
        <translation>, révision %1</translation>
    </message>
    <message>
        <source>Removed by snapd</source>
        <translation>Supprimé par snapd</translation>
    </message>
    <message>
        <source>Package Downloads</source>
        <translation>Paquets téléchargés</translation>
    </message>
    <message>
        <source>System Journal</source>
        <translation>Journal système</translation>
    </message>
    <message>
        <source>Crash Reports</source>
        <translation>Rapports de plantage</translation>
    </message>
    <message>
        <source>Unused Runtimes</source>
        <translation>Runtimes inutilisés</translation>
    </message>
    <message>
        <source>Disabled Snap Revisions</source>
        <translation>Révisions de snaps désactivées</translation>
    </message>
</context>
<context>
    <name>SystemPackages</name>
    <message>
        <source>It is not a flatpak runtime or extension.</source>
        <translation>Ce n’est ni un runtime ni une extension flatpak.</translation>
    </message>
    <message>
        <source>It is not in a flatpak installation of this computer.</source>
        <translation>Il ne se trouve dans aucune installation flatpak de cet ordinateur.</translation>
    </message>
    <message>
        <source>The flatpak installation cannot be read.</source>
        <translation>L’installation flatpak ne peut pas être lue.</translation>
    </message>
    <message>
        <source>An installed application uses it now; nothing was removed.</source>
        <translation>Une application installée l’utilise désormais ; rien n’a été supprimé.</translation>
    </message>
    <message>
        <source>Flatpak&apos;s system helper cannot be reached.</source>
        <translation>L’assistant système de Flatpak est injoignable.</translation>
    </message>
    <message>
        <source>The administrator&apos;s consent was not given.</source>
        <translation>Le consentement de l’administrateur n’a pas été donné.</translation>
    </message>
    <message>
        <source>Its manager cannot be reached.</source>
        <translation>Son gestionnaire est injoignable.</translation>
    </message>
    <message>
        <source>The removal was cancelled.</source>
        <translation>La suppression a été annulée.</translation>
    </message>
    <message>
        <source>Its manager could not remove it.</source>
        <translation>Son gestionnaire n’a pas pu le supprimer.</translation>
    </message>
    <message>
        <source>Flatpak cannot be asked on this computer.</source>
        <translation>Flatpak ne peut pas être interrogé sur cet ordinateur.</translation>
    </message>
    <message>
        <source>It is no longer installed.</source>
        <translation>Il n’est plus installé.</translation>
    </message>
    <message>
        <source>This is not a revision snapd knows.</source>
        <translation>Ce n’est pas une révision que snapd connaît.</translation>
    </message>
    <message>
        <source>snapd is not running.</source>
        <translation>snapd n’est pas lancé.</translation>
    </message>
    <message>
        <source>The snap is no longer installed.</source>
        <translation>Le snap n’est plus installé.</translation>
    </message>
    <message>
        <source>It is the revision in use; snapd keeps it.</source>
        <translation>C’est la révision utilisée ; snapd la conserve.</translation>
    </message>
    <message>
        <source>snapd no longer keeps this revision.</source>
        <translation>snapd ne conserve plus cette révision.</translation>
    </message>
</context>
</TS>
