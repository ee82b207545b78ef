<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ActionBar</name>
    <message>
        <source>Nothing selected</source>
        <translation>Nada selecionado</translation>
    </message>
    <message>
        <source>%1 of %2 selected  ·  %3</source>
        <translation>%1 de %2 selecionados  ·  %3</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Desmarcar tudo</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
</context>
<context>
    <name>AppDetail</name>
    <message>
        <source>Choose an app to uninstall</source>
        <translation>Escolha um aplicativo para desinstalar</translation>
    </message>
    <message>
        <source>Select an app in the list, or drop one anywhere on this window. Brindlewick finds its preferences, caches and other files so nothing is left behind.</source>
        <translation>Selecione um aplicativo na lista ou solte um em qualquer lugar desta janela. O Brindlewick encontra as preferências, os caches e os outros arquivos dele para que nada fique para trás.</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Desinstalar</translation>
    </message>
    <message>
        <source>Removal progress</source>
        <translation>Progresso da remoção</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Removing %1…</source>
        <translation>Removendo %1…</translation>
    </message>
    <message>
        <source>Removing %1 with %2…</source>
        <translation>Removendo %1 (%2)…</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 item</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n itens</numerusform>
        </translation>
    </message>
    <message>
        <source>Move %1 and %2 to the Trash?</source>
        <translation>Mover %1 e %2 para a lixeira?</translation>
    </message>
    <message>
        <source>Uninstall %1?</source>
        <translation>Desinstalar %1?</translation>
    </message>
    <message>
        <source>Uninstall %1 and move %2 to the Trash?</source>
        <translation>Desinstalar %1 e mover %2 para a lixeira?</translation>
    </message>
    <message>
        <source>%1 will be removed by %2. It cannot be put back from the Trash, but it can be installed again.</source>
        <translation>%1 será removido pelo %2. Ele não poderá ser restaurado da lixeira, mas poderá ser instalado novamente.</translation>
    </message>
    <message>
        <source>Other packages that depend on it may be removed with it.</source>
        <translation>Outros pacotes que dependem dele podem ser removidos junto.</translation>
    </message>
    <message>
        <source>This package will be removed with it: </source>
        <translation>Este pacote será removido junto: </translation>
    </message>
    <message>
        <source>These packages will be removed with it: </source>
        <translation>Estes pacotes serão removidos junto: </translation>
    </message>
    <message>
        <source>1 item will be moved to the Trash once it is gone; you can put them back until you empty it.</source>
        <translation>Depois, 1 item será movido para a lixeira; você pode restaurá-lo até esvaziá-la.</translation>
    </message>
    <message numerus="yes">
        <source>%n items will be moved to the Trash once it is gone; you can put them back until you empty it.</source>
        <translation>
            <numerusform>Depois, %n item será movido para a lixeira; você pode restaurá-lo até esvaziá-la.</numerusform>
            <numerusform>Depois, %n itens serão movidos para a lixeira; você pode restaurá-los até esvaziá-la.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is protected</source>
        <translation>%1 está protegido</translation>
    </message>
    <message>
        <source>Apps that are part of macOS cannot be removed.</source>
        <translation>Aplicativos que fazem parte do sistema não podem ser removidos.</translation>
    </message>
    <message>
        <source>Looking for files that belong to %1…</source>
        <translation>Procurando os arquivos de %1…</translation>
    </message>
    <message>
        <source>%1 is open. Quit it before uninstalling.</source>
        <translation>%1 está aberto. Feche-o antes de desinstalar.</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Fechar %1</translation>
    </message>
    <message>
        <source>%1 cannot be uninstalled from here</source>
        <translation>%1 não pode ser desinstalado daqui</translation>
    </message>
    <message>
        <source>Untick the application to move only its files to the Trash.</source>
        <translation>Desmarque o aplicativo para mover apenas os arquivos dele para a lixeira.</translation>
    </message>
    <message>
        <source>Move %1 of %2 to the Trash?</source>
        <translation>Mover %1 de %2 para a lixeira?</translation>
    </message>
    <message>
        <source>You can put everything back from the Trash until you empty it.</source>
        <translation>Você pode restaurar tudo da lixeira até esvaziá-la.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mover para a lixeira</translation>
    </message>
    <message>
        <source>Move %1 to the Trash?</source>
        <translation>Mover %1 para a lixeira?</translation>
    </message>
</context>
<context>
    <name>AppHeader</name>
    <message>
        <source>Show in Finder</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versão %1</translation>
    </message>
    <message>
        <source>Version and source</source>
        <translation>Versão e origem</translation>
    </message>
</context>
<context>
    <name>AppIdentity</name>
    <message>
        <source>About Brindlewick</source>
        <translation>Sobre o Brindlewick</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Brindlewick %1&lt;/h3&gt;&lt;p&gt;Gives disk space back: cleans up by category and uninstalls applications with their files, through the Trash.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Brindlewick %1&lt;/h3&gt;&lt;p&gt;Devolve espaço em disco: faz a limpeza por categoria e desinstala aplicativos junto com os arquivos deles, passando pela lixeira.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>AppRow</name>
    <message>
        <source>Part of macOS</source>
        <translation>Parte do sistema</translation>
    </message>
</context>
<context>
    <name>AppSources</name>
    <message>
        <source>It is not a flatpak.</source>
        <translation>Não é um flatpak.</translation>
    </message>
    <message>
        <source>It is installed for all users, and Flatpak&apos;s system helper, which alone may remove it, cannot be reached.</source>
        <translation>Está instalado para todos os usuários, e não é possível contatar o auxiliar de sistema do Flatpak, o único que pode removê-lo.</translation>
    </message>
    <message>
        <source>Flatpak&apos;s system helper cannot be reached.</source>
        <translation>Não é possível contatar o auxiliar de sistema do Flatpak.</translation>
    </message>
    <message>
        <source>The system needs %1, so it cannot be removed from here.</source>
        <translation>O sistema precisa de %1, por isso não pode ser removido daqui.</translation>
    </message>
    <message>
        <source>Packages cannot be removed from here because PackageKit is not running.</source>
        <translation>Pacotes não podem ser removidos daqui porque o PackageKit não está em execução.</translation>
    </message>
    <message>
        <source>PackageKit could not finish the transaction.</source>
        <translation>O PackageKit não conseguiu concluir a transação.</translation>
    </message>
    <message>
        <source>This application is not a package.</source>
        <translation>Este aplicativo não é um pacote.</translation>
    </message>
    <message>
        <source>PackageKit cannot look up %1: %2</source>
        <translation>O PackageKit não consegue consultar %1: %2</translation>
    </message>
    <message>
        <source>The package %1 is not installed any more.</source>
        <translation>O pacote %1 não está mais instalado.</translation>
    </message>
    <message>
        <source>PackageKit cannot remove %1: %2</source>
        <translation>O PackageKit não consegue remover %1: %2</translation>
    </message>
    <message>
        <source>Removing %1 would also remove %2, which the system needs.</source>
        <translation>Remover %1 também removeria %2, de que o sistema precisa.</translation>
    </message>
    <message>
        <source>Debian package · %1</source>
        <translation>Pacote Debian · %1</translation>
    </message>
    <message>
        <source>the package manager</source>
        <translation>gerenciador de pacotes</translation>
    </message>
    <message>
        <source>This is not a snap that snapd knows by name.</source>
        <translation>Este não é um snap que o snapd conheça pelo nome.</translation>
    </message>
    <message>
        <source>Snaps cannot be removed from here because snapd is not running.</source>
        <translation>Snaps não podem ser removidos daqui porque o snapd não está em execução.</translation>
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
        <translation>Não foi possível consultar o gerenciador dele.</translation>
    </message>
</context>
<context>
    <name>AppsView</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Last Used</source>
        <translation>Último uso</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Aplicativos</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>Sort applications</source>
        <translation>Ordenar aplicativos</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Reload the list of applications</source>
        <translation>Recarregar a lista de aplicativos</translation>
    </message>
    <message>
        <source>Search applications</source>
        <translation>Pesquisar aplicativos</translation>
    </message>
    <message>
        <source>Search apps</source>
        <translation>Pesquisar apps</translation>
    </message>
    <message>
        <source>Finding applications…</source>
        <translation>Procurando aplicativos…</translation>
    </message>
    <message>
        <source>Unused for %1</source>
        <translation>Sem uso: %1</translation>
    </message>
    <message>
        <source>Show only apps not opened in the last %1, or with no record of being opened</source>
        <translation>Mostrar apenas aplicativos não abertos há mais de %1 ou sem registro de abertura</translation>
    </message>
    <message>
        <source>No applications found</source>
        <translation>Nenhum aplicativo encontrado</translation>
    </message>
    <message>
        <source>No applications match</source>
        <translation>Nenhum aplicativo corresponde</translation>
    </message>
    <message>
        <source>Applications installed here as flatpaks, packages, AppImages or snaps appear in this list.</source>
        <translation>Aplicativos instalados aqui como flatpaks, pacotes, AppImages ou snaps aparecem nesta lista.</translation>
    </message>
    <message>
        <source>Every app here has been opened in the last %1.</source>
        <translation>Todos os aplicativos aqui foram abertos há menos de %1.</translation>
    </message>
    <message>
        <source>Try a different search.</source>
        <translation>Tente outra pesquisa.</translation>
    </message>
    <message>
        <source>Sort By</source>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>Find…</source>
        <translation>Pesquisar…</translation>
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
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configurações…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
    <message>
        <source>About Brindlewick</source>
        <translation>Sobre o Brindlewick</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>E&amp;xibir</translation>
    </message>
</context>
<context>
    <name>BusyIndicator</name>
    <message>
        <source>In progress</source>
        <translation>Em andamento</translation>
    </message>
</context>
<context>
    <name>CategoryView</name>
    <message>
        <source>Scanning %1…</source>
        <translation>Analisando “%1”…</translation>
    </message>
    <message>
        <source>The Trash is not readable</source>
        <translation>Não é possível ler a lixeira</translation>
    </message>
    <message>
        <source>macOS only lets apps with Full Disk Access look inside the Trash. Turn it on for Brindlewick in System Settings, then scan again.</source>
        <translation>Seu usuário não pode listar a pasta da lixeira. Dê a ele acesso de leitura à pasta e analise novamente.</translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation>Esvaziar a lixeira</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mover para a lixeira</translation>
    </message>
    <message>
        <source>Nothing to clean here</source>
        <translation>Nada para limpar aqui</translation>
    </message>
    <message>
        <source>No %1 were found.</source>
        <translation>Nada foi encontrado em “%1”.</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>Análise cancelada</translation>
    </message>
    <message>
        <source>Nothing was changed. Scan again to see what can be cleaned.</source>
        <translation>Nada foi alterado. Analise novamente para ver o que pode ser limpo.</translation>
    </message>
    <message>
        <source>Scan Again</source>
        <translation>Analisar novamente</translation>
    </message>
    <message>
        <source>Open Privacy Settings</source>
        <translation>Mostrar a pasta da lixeira</translation>
    </message>
    <message>
        <source>Scan this category again</source>
        <translation>Analisar esta categoria novamente</translation>
    </message>
    <message>
        <source>Put Back</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Permanently delete 1 item from the Trash?</source>
        <translation>Excluir permanentemente 1 item da lixeira?</translation>
    </message>
    <message numerus="yes">
        <source>Permanently delete %n items from the Trash?</source>
        <translation>
            <numerusform>Excluir permanentemente %n item da lixeira?</numerusform>
            <numerusform>Excluir permanentemente %n itens da lixeira?</numerusform>
        </translation>
    </message>
    <message>
        <source>This frees %1 and cannot be undone.</source>
        <translation>Isso libera um espaço de %1 e não pode ser desfeito.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message numerus="yes">
        <source>Stopping after the current item… %n file(s) deleted, %1</source>
        <translation>
            <numerusform>Parando após o item atual… %n arquivo excluído, %1</numerusform>
            <numerusform>Parando após o item atual… %n arquivos excluídos, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Deleting… %n file(s) deleted, %1</source>
        <translation>
            <numerusform>Excluindo… %n arquivo excluído, %1</numerusform>
            <numerusform>Excluindo… %n arquivos excluídos, %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Emptying the Trash</source>
        <translation>Esvaziando a lixeira</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Nothing of the system&apos;s own was found.</source>
        <translation>Nada do próprio sistema foi encontrado.</translation>
    </message>
    <message>
        <source>Cancel Scan</source>
        <translation>Cancelar análise</translation>
    </message>
    <message>
        <source>Empty Trash…</source>
        <translation>Esvaziar a lixeira…</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Mover para a lixeira…</translation>
    </message>
    <message>
        <source>Move 1 item to the Trash?</source>
        <translation>Mover 1 item para a lixeira?</translation>
    </message>
    <message numerus="yes">
        <source>Move %n items to the Trash?</source>
        <translation>
            <numerusform>Mover %n item para a lixeira?</numerusform>
            <numerusform>Mover %n itens para a lixeira?</numerusform>
        </translation>
    </message>
    <message>
        <source>You can put them back from the Trash until you empty it.</source>
        <translation>Você pode restaurá-los da lixeira até esvaziá-la.</translation>
    </message>
</context>
<context>
    <name>CleanCategory</name>
    <message>
        <source>Temporary data apps keep to start faster. Apps rebuild it when they need it.</source>
        <translation>Dados temporários que os aplicativos guardam para iniciar mais rápido. Os aplicativos os recriam quando precisam.</translation>
    </message>
    <message>
        <source>Diagnostic logs and crash reports written by apps.</source>
        <translation>Registros de diagnóstico e relatórios de falhas gravados pelos aplicativos.</translation>
    </message>
    <message>
        <source>Build output and package-manager caches from Xcode, Homebrew, npm and similar tools. They are re-downloaded or rebuilt on demand.</source>
        <translation>Resultados de compilação e caches de gerenciadores de pacotes do Cargo, Gradle, npm, pip e ferramentas semelhantes. Eles são baixados ou gerados novamente quando necessário.</translation>
    </message>
    <message>
        <source>Settings and data that belong to apps no longer installed on this Mac. Review before removing: a few command-line tools keep data here too.</source>
        <translation>Configurações e dados de aplicativos que não estão mais instalados neste computador. Revise antes de remover: algumas ferramentas de linha de comando também guardam dados aqui.</translation>
    </message>
    <message>
        <source>Disk images and installer packages in %1, %2 and %3. Once the app is installed these are usually not needed.</source>
        <translation>Imagens de disco e pacotes de instalação em %1, %2 e %3. Depois que o aplicativo é instalado, normalmente não são mais necessários.</translation>
    </message>
    <message>
        <source>Items in %1 that have not been opened or changed in the last %2.</source>
        <translation>Itens em %1 que não foram abertos nem alterados há mais de %2.</translation>
    </message>
    <message>
        <source>Files over %1 in %2, %3, %4 and %5.</source>
        <translation>Arquivos com mais de %1 em %2, %3, %4 e %5.</translation>
    </message>
    <message>
        <source>Local iPhone and iPad backups made through Finder. Removing one cannot be undone once the Trash is emptied.</source>
        <translation>Backups locais de iPhone e iPad guardados em ~/Library/Application Support/MobileSync. A remoção de um backup não pode ser desfeita depois que a lixeira é esvaziada.</translation>
    </message>
    <message>
        <source>Everything currently in the Trash. Emptying it is permanent.</source>
        <translation>Tudo o que está na lixeira agora. Esvaziá-la é permanente.</translation>
    </message>
    <message>
        <source>Downloaded packages, system journals older than %1, crash reports, and runtimes and snap revisions nothing uses any more. The system&apos;s own tools remove them, most with the administrator&apos;s permission.</source>
        <translation>Pacotes baixados, diários do sistema com mais de %1, relatórios de falhas, e runtimes e revisões de snaps que nada mais usa. As próprias ferramentas do sistema os removem, a maioria com a permissão do administrador.</translation>
    </message>
</context>
<context>
    <name>CleanupScanner</name>
    <message>
        <source>Backed up %1</source>
        <translation>Backup de %1</translation>
    </message>
    <message>
        <source>Last touched %1</source>
        <translation>Último acesso %1</translation>
    </message>
    <message>
        <source>Build output</source>
        <translation>Resultados de compilação</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%1 em %2</translation>
    </message>
    <message>
        <source>node_modules in %1</source>
        <translation>node_modules em %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Open Scan…</source>
        <translation>Abrir análise…</translation>
    </message>
    <message>
        <source>Open Scan</source>
        <translation>Abrir análise</translation>
    </message>
    <message>
        <source>Scans (*.json *.ncdu);;All files (*)</source>
        <translation>Análises (*.json *.ncdu);;Todos os arquivos (*)</translation>
    </message>
    <message>
        <source>The scan could not be opened.</source>
        <translation>Não foi possível abrir a análise.</translation>
    </message>
</context>
<context>
    <name>DiskMapView</name>
    <message>
        <source>folder, not readable</source>
        <translation>pasta, ilegível</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>pasta</translation>
    </message>
    <message>
        <source>file</source>
        <translation>arquivo</translation>
    </message>
    <message>
        <source>link</source>
        <translation>link</translation>
    </message>
    <message>
        <source>other</source>
        <translation>outro</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imagens</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Áudio</translation>
    </message>
    <message>
        <source>Archives and disk images</source>
        <translation>Arquivos compactados e imagens de disco</translation>
    </message>
    <message>
        <source>Code and build output</source>
        <translation>Código e resultados de compilação</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Caches</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Outros</translation>
    </message>
    <message>
        <source>Disk map</source>
        <translation>Mapa do disco</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Pastas</translation>
    </message>
    <message numerus="yes">
        <source>%n smaller items — %1</source>
        <translation>
            <numerusform>%n item menor — %1</numerusform>
            <numerusform>%n itens menores — %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n smaller items</source>
        <translation>
            <numerusform>%n item menor</numerusform>
            <numerusform>%n itens menores</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DiskUsageModel</name>
    <message numerus="yes">
        <source>, folder of %n items</source>
        <translation>
            <numerusform>, pasta com %n item</numerusform>
            <numerusform>, pasta com %n itens</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (not readable)</source>
        <translation>%1 (ilegível)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Proporção</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Itens</translation>
    </message>
    <message>
        <source>Last Change</source>
        <translation>Última alteração</translation>
    </message>
    <message>
        <source>%1%</source>
        <comment>a share of the folder: 12%</comment>
        <translation>%1%</translation>
    </message>
</context>
<context>
    <name>DiskUsageStore</name>
    <message>
        <source>The folder could not be read.</source>
        <translation>Não foi possível ler a pasta.</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>Não foi possível abrir o arquivo.</translation>
    </message>
    <message>
        <source>The file is not a scan this program can read.</source>
        <translation>O arquivo não é uma análise que este programa consiga ler.</translation>
    </message>
    <message>
        <source>The file could not be read.</source>
        <translation>Não foi possível ler o arquivo.</translation>
    </message>
</context>
<context>
    <name>DiskUsageView</name>
    <message>
        <source>Home</source>
        <translation>Pasta pessoal</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Analisando…</translation>
    </message>
    <message>
        <source>Scan cancelled</source>
        <translation>Análise cancelada</translation>
    </message>
    <message>
        <source>Nothing was changed. Choose a folder to scan.</source>
        <translation>Nada foi alterado. Escolha uma pasta para analisar.</translation>
    </message>
    <message>
        <source>This folder could not be scanned</source>
        <translation>Não foi possível analisar esta pasta</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Copiar caminho</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Mover para a lixeira…</translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation>Uso do disco</translation>
    </message>
    <message>
        <source>Folder to scan</source>
        <translation>Pasta a analisar</translation>
    </message>
    <message>
        <source>Folder shown</source>
        <translation>Pasta mostrada</translation>
    </message>
    <message>
        <source>Scan Home</source>
        <translation>Analisar a pasta pessoal</translation>
    </message>
    <message>
        <source>Folder contents</source>
        <translation>Conteúdo da pasta</translation>
    </message>
    <message>
        <source>Choose a Folder to Scan</source>
        <translation>Escolher uma pasta para analisar</translation>
    </message>
    <message>
        <source> — %1 used, %2 free</source>
        <translation> — %1 usados, %2 livres</translation>
    </message>
    <message>
        <source>Choose Folder…</source>
        <translation>Escolher pasta…</translation>
    </message>
    <message>
        <source>Scanning %1…</source>
        <translation>Analisando %1…</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n itens</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders not readable</source>
        <translation>
            <numerusform>%n pasta ilegível</numerusform>
            <numerusform>%n pastas ilegíveis</numerusform>
        </translation>
    </message>
    <message>
        <source>Listed in &lt;a href=&quot;category:%1&quot;&gt;%2&lt;/a&gt;</source>
        <translation>Listado em &lt;a href=&quot;category:%1&quot;&gt;%2&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Belongs to %1</source>
        <translation>Pertence a %1</translation>
    </message>
    <message>
        <source>Move “%1” to the Trash?</source>
        <translation>Mover “%1” para a lixeira?</translation>
    </message>
    <message>
        <source>%1. You can put it back from the Trash, or with Put Back here.</source>
        <translation>%1. Você pode restaurá-lo da lixeira ou aqui com “Restaurar”.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mover para a lixeira</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 item</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Found items</source>
        <translation>Itens encontrados</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation>Copiar caminho</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>Measuring…</source>
        <translation>Medindo…</translation>
    </message>
    <message>
        <source>Can&apos;t be read</source>
        <translation>Não pode ser lido</translation>
    </message>
    <message>
        <source>Empty folder</source>
        <translation>Pasta vazia</translation>
    </message>
    <message>
        <source>1 more item</source>
        <translation>Mais 1 item</translation>
    </message>
    <message numerus="yes">
        <source>%n more items</source>
        <translation>
            <numerusform>Mais %n item</numerusform>
            <numerusform>Mais %n itens</numerusform>
        </translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>De %1</translation>
    </message>
    <message>
        <source> · deleted %1</source>
        <translation> · excluído em %1</translation>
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
        <translation>parcialmente marcado</translation>
    </message>
    <message>
        <source>not ticked</source>
        <translation>desmarcado</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>de %1</translation>
    </message>
    <message>
        <source>deleted %1</source>
        <translation>excluído em %1</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>em %1</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
</context>
<context>
    <name>FileViewer</name>
    <message>
        <source>Could Not Show the Folder</source>
        <translation>Não foi possível mostrar a pasta</translation>
    </message>
    <message>
        <source>No file manager answered, and the folder could not be opened.</source>
        <translation>Nenhum gerenciador de arquivos respondeu e não foi possível abrir a pasta.</translation>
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
        <translation>Zero KB</translation>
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
        <translation>Sem registro de uso</translation>
    </message>
    <message>
        <source>Used %1</source>
        <comment>the last use of an application: Used 3 weeks ago</comment>
        <translation>Usado %1</translation>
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
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Caches</source>
        <translation>Caches</translation>
    </message>
    <message>
        <source>App Data</source>
        <translation>Dados do aplicativo</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Sandbox Data</source>
        <translation>Dados da sandbox</translation>
    </message>
    <message>
        <source>Autostart</source>
        <translation>Início automático</translation>
    </message>
    <message>
        <source>Launcher Entries</source>
        <translation>Lançadores</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Ícones</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Aplicativo</translation>
    </message>
</context>
<context>
    <name>FullDiskAccessNotice</name>
    <message>
        <source>Allow Full Disk Access to include the Trash</source>
        <translation>Permita a leitura da lixeira para incluí-la</translation>
    </message>
    <message>
        <source>Open Privacy &amp; Security, turn on Brindlewick under Full Disk Access, then check again. Everything else works without it.</source>
        <translation>Seu usuário não pode listar a pasta da lixeira. Dê a ele acesso de leitura à pasta e verifique novamente. Todo o resto funciona sem isso.</translation>
    </message>
    <message>
        <source>Open Privacy Settings</source>
        <translation>Mostrar a pasta da lixeira</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Verificar novamente</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>1 item</source>
        <translation>1 item</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n itens</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing was put back</source>
        <translation>Nada foi restaurado</translation>
    </message>
    <message>
        <source>Put back %1 from the Trash</source>
        <translation>Restaurado da lixeira: %1</translation>
    </message>
    <message>
        <source>%1 was not removed</source>
        <translation>%1 não foi removido</translation>
    </message>
    <message>
        <source>Removed %1</source>
        <translation>%1 removido</translation>
    </message>
    <message>
        <source>Removed %1 and moved %2 (%3) to the Trash</source>
        <translation>%1 removido; movido para a lixeira: %2 (%3)</translation>
    </message>
    <message>
        <source>Nothing was removed</source>
        <translation>Nada foi removido</translation>
    </message>
    <message>
        <source>Deleted %1, freeing %2</source>
        <translation>Excluído: %1; espaço liberado: %2</translation>
    </message>
    <message>
        <source>Moved %1 (%2) to the Trash</source>
        <translation>Movido para a lixeira: %1 (%2)</translation>
    </message>
    <message>
        <source>The ticked files were left in place.</source>
        <translation>Os arquivos marcados ficaram onde estavam.</translation>
    </message>
    <message>
        <source>It cannot be put back from the Trash, but it can be installed again.</source>
        <translation>Ele não pode ser restaurado da lixeira, mas pode ser instalado novamente.</translation>
    </message>
    <message>
        <source>The administrator&apos;s permission was not given.</source>
        <translation>A permissão do administrador não foi concedida.</translation>
    </message>
    <message>
        <source>%1 was no longer installed.</source>
        <translation>%1 já não estava instalado.</translation>
    </message>
    <message>
        <source>Its manager could not be reached.</source>
        <translation>Não foi possível contatar o gerenciador dele.</translation>
    </message>
    <message>
        <source>The removal was cancelled before anything was removed.</source>
        <translation>A remoção foi cancelada antes que algo fosse removido.</translation>
    </message>
    <message>
        <source>Its manager could not remove it.</source>
        <translation>O gerenciador dele não conseguiu removê-lo.</translation>
    </message>
    <message>
        <source>Its manager could not remove it: %1.</source>
        <translation>O gerenciador dele não conseguiu removê-lo: %1.</translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because something else is at its place.</source>
        <translation>1 item ficou na lixeira porque há outra coisa no lugar dele.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because something else is at their places.</source>
        <translation>
            <numerusform>%n item ficou na lixeira porque há outra coisa no lugar dele.</numerusform>
            <numerusform>%n itens ficaram na lixeira porque há outras coisas nos lugares deles.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because nothing records where it came from.</source>
        <translation>1 item ficou na lixeira porque não há registro de onde ele veio.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because nothing records where they came from.</source>
        <translation>
            <numerusform>%n item ficou na lixeira porque não há registro de onde ele veio.</numerusform>
            <numerusform>%n itens ficaram na lixeira porque não há registro de onde eles vieram.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place is on another disk.</source>
        <translation>1 item ficou na lixeira porque o lugar dele fica em outro disco.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places are on another disk.</source>
        <translation>
            <numerusform>%n item ficou na lixeira porque o lugar dele fica em outro disco.</numerusform>
            <numerusform>%n itens ficaram na lixeira porque os lugares deles ficam em outro disco.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place is inside a Trash.</source>
        <translation>1 item ficou na lixeira porque o lugar dele fica dentro de uma lixeira.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places are inside a Trash.</source>
        <translation>
            <numerusform>%n item ficou na lixeira porque o lugar dele fica dentro de uma lixeira.</numerusform>
            <numerusform>%n itens ficaram na lixeira porque os lugares deles ficam dentro de uma lixeira.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because the way to its place goes through a link that is not yours or leads elsewhere.</source>
        <translation>1 item ficou na lixeira porque o caminho até o lugar dele passa por um link que não é seu ou que leva a outro lugar.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because the way to their places goes through links that are not yours or lead elsewhere.</source>
        <translation>
            <numerusform>%n item ficou na lixeira porque o caminho até o lugar dele passa por um link que não é seu ou que leva a outro lugar.</numerusform>
            <numerusform>%n itens ficaram na lixeira porque o caminho até os lugares deles passa por links que não são seus ou que levam a outro lugar.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item stayed in the Trash because its place cannot be written to.</source>
        <translation>1 item ficou na lixeira porque não é possível gravar no lugar dele.</translation>
    </message>
    <message numerus="yes">
        <source>%n items stayed in the Trash because their places cannot be written to.</source>
        <translation>
            <numerusform>%n item ficou na lixeira porque não é possível gravar no lugar dele.</numerusform>
            <numerusform>%n itens ficaram na lixeira porque não é possível gravar nos lugares deles.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item is no longer in the Trash.</source>
        <translation>1 item não está mais na lixeira.</translation>
    </message>
    <message numerus="yes">
        <source>%n items are no longer in the Trash.</source>
        <translation>
            <numerusform>%n item não está mais na lixeira.</numerusform>
            <numerusform>%n itens não estão mais na lixeira.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item has changed since the scan and stayed in the Trash.</source>
        <translation>1 item mudou desde a análise e ficou na lixeira.</translation>
    </message>
    <message numerus="yes">
        <source>%n items have changed since the scan and stayed in the Trash.</source>
        <translation>
            <numerusform>%n item mudou desde a análise e ficou na lixeira.</numerusform>
            <numerusform>%n itens mudaram desde a análise e ficaram na lixeira.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item could not be put back.</source>
        <translation>Não foi possível restaurar 1 item.</translation>
    </message>
    <message numerus="yes">
        <source>%n items could not be put back.</source>
        <translation>
            <numerusform>Não foi possível restaurar %n item.</numerusform>
            <numerusform>Não foi possível restaurar %n itens.</numerusform>
        </translation>
    </message>
    <message>
        <source>Empty the Trash to free the space.</source>
        <translation>Esvazie a lixeira para liberar o espaço.</translation>
    </message>
    <message>
        <source>1 item needs administrator rights.</source>
        <translation>1 item precisa de permissões de administrador.</translation>
    </message>
    <message numerus="yes">
        <source>%n items need administrator rights.</source>
        <translation>
            <numerusform>%n item precisa de permissões de administrador.</numerusform>
            <numerusform>%n itens precisam de permissões de administrador.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item could not be removed.</source>
        <translation>Não foi possível remover 1 item.</translation>
    </message>
    <message numerus="yes">
        <source>%n items could not be removed.</source>
        <translation>
            <numerusform>Não foi possível remover %n item.</numerusform>
            <numerusform>Não foi possível remover %n itens.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item holds a mounted file system and stayed in place.</source>
        <translation>1 item contém um sistema de arquivos montado e ficou onde estava.</translation>
    </message>
    <message numerus="yes">
        <source>%n items hold a mounted file system and stayed in place.</source>
        <translation>
            <numerusform>%n item contém um sistema de arquivos montado e ficou onde estava.</numerusform>
            <numerusform>%n itens contêm um sistema de arquivos montado e ficaram onde estavam.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item has changed since the scan and stayed in place.</source>
        <translation>1 item mudou desde a análise e ficou onde estava.</translation>
    </message>
    <message numerus="yes">
        <source>%n items have changed since the scan and stayed in place.</source>
        <translation>
            <numerusform>%n item mudou desde a análise e ficou onde estava.</numerusform>
            <numerusform>%n itens mudaram desde a análise e ficaram onde estavam.</numerusform>
        </translation>
    </message>
    <message>
        <source>Reveal them in Finder to remove them by hand.</source>
        <translation>Mostre-os na pasta deles para removê-los manualmente.</translation>
    </message>
    <message>
        <source>Also removed with it: %1.</source>
        <translation>Outros pacotes removidos junto: %1.</translation>
    </message>
    <message>
        <source>. Uninstall again to see what goes now.</source>
        <translation>. Desinstale novamente para ver o que será removido agora.</translation>
    </message>
    <message>
        <source>The Trash</source>
        <translation>A lixeira</translation>
    </message>
    <message>
        <source>Removed 1 item, freeing %1</source>
        <translation>1 item removido; espaço liberado: %1</translation>
    </message>
    <message numerus="yes">
        <source>Removed %n items, freeing %1</source>
        <translation>
            <numerusform>%n item removido; espaço liberado: %1</numerusform>
            <numerusform>%n itens removidos; espaço liberado: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>1 of them went to the Trash; empty it to free its space.</source>
        <translation>1 deles foi para a lixeira; esvazie-a para liberar o espaço dele.</translation>
    </message>
    <message numerus="yes">
        <source>%n of them went to the Trash; empty it to free their space.</source>
        <translation>
            <numerusform>%n deles foi para a lixeira; esvazie-a para liberar o espaço dele.</numerusform>
            <numerusform>%n deles foram para a lixeira; esvazie-a para liberar o espaço deles.</numerusform>
        </translation>
    </message>
    <message>
        <source>The administrator declined, so 1 item stayed in place.</source>
        <translation>O administrador recusou, então 1 item ficou onde estava.</translation>
    </message>
    <message numerus="yes">
        <source>The administrator declined, so %n items stayed in place.</source>
        <translation>
            <numerusform>O administrador recusou, então %n item ficou onde estava.</numerusform>
            <numerusform>O administrador recusou, então %n itens ficaram onde estavam.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 item changed since the scan and stayed in place.</source>
        <translation>1 item mudou desde a análise e ficou onde estava.</translation>
    </message>
    <message numerus="yes">
        <source>%n items changed since the scan and stayed in place.</source>
        <translation>
            <numerusform>%n item mudou desde a análise e ficou onde estava.</numerusform>
            <numerusform>%n itens mudaram desde a análise e ficaram onde estavam.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 could not remove 1 item</source>
        <translation>%1 não conseguiu remover 1 item</translation>
    </message>
    <message numerus="yes">
        <source>%1 could not remove %n items</source>
        <translation>
            <numerusform>%1 não conseguiu remover %n item</numerusform>
            <numerusform>%1 não conseguiu remover %n itens</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OutcomeBanner</name>
    <message>
        <source>Reveal in Finder</source>
        <translation>Mostrar na pasta</translation>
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
        <translation>Sem acesso</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Limpo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Visão geral</translation>
    </message>
    <message>
        <source>Disk space used</source>
        <translation>Espaço em disco usado</translation>
    </message>
    <message>
        <source>Safe to remove</source>
        <translation>Seguro para remover</translation>
    </message>
    <message>
        <source>Worth a review</source>
        <translation>Vale revisar</translation>
    </message>
    <message>
        <source>%1 free</source>
        <translation>%1 livres</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>de %1</translation>
    </message>
    <message>
        <source>Scan Again</source>
        <translation>Analisar novamente</translation>
    </message>
    <message>
        <source>Scan This Mac</source>
        <translation>Analisar este computador</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Analisando…</translation>
    </message>
    <message>
        <source>%1 can be removed safely. Open a category to review it.</source>
        <translation>Pode ser removido com segurança: %1. Abra uma categoria para revisá-la.</translation>
    </message>
    <message>
        <source>Scanning only looks. Nothing is removed until you choose to.</source>
        <translation>A análise apenas examina. Nada é removido até que você decida.</translation>
    </message>
    <message>
        <source>scanning</source>
        <translation>analisando</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Cancel Scan</source>
        <translation>Cancelar análise</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>1 year</source>
        <translation>1 ano</translation>
    </message>
    <message>
        <source>1 month</source>
        <translation>1 mês</translation>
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
            <numerusform>%n ano</numerusform>
            <numerusform>%n anos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n months</source>
        <translation>
            <numerusform>%n mês</numerusform>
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
        <translation>1 arquivo · %1 até agora</translation>
    </message>
    <message numerus="yes">
        <source>%n files · %1 so far</source>
        <translation>
            <numerusform>%n arquivo · %1 até agora</numerusform>
            <numerusform>%n arquivos · %1 até agora</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RelatedFilesFinder</name>
    <message>
        <source>Needs administrator rights</source>
        <translation>Precisa de permissões de administrador</translation>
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
        <translation>1 dia</translation>
    </message>
    <message numerus="yes">
        <source>%n days</source>
        <translation>
            <numerusform>%n dia</numerusform>
            <numerusform>%n dias</numerusform>
        </translation>
    </message>
    <message>
        <source>Large files are bigger than</source>
        <translation>Arquivos grandes têm mais de</translation>
    </message>
    <message>
        <source>Downloads count as old after</source>
        <translation>Downloads ficam antigos após</translation>
    </message>
    <message>
        <source>Apps count as unused after</source>
        <translation>Aplicativos ficam sem uso após</translation>
    </message>
    <message>
        <source>Changes apply the next time you scan.</source>
        <translation>As alterações valem a partir da próxima análise.</translation>
    </message>
    <message>
        <source>System journal keeps the last</source>
        <translation>O diário do sistema é mantido por</translation>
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
        <translation>Visão geral</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Desinstalar</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Aplicativos</translation>
    </message>
    <message>
        <source>Explore</source>
        <translation>Explorar</translation>
    </message>
    <message>
        <source>Disk Usage</source>
        <translation>Uso do disco</translation>
    </message>
    <message>
        <source>Clean Up</source>
        <translation>Limpeza</translation>
    </message>
    <message>
        <source>%1, scanning</source>
        <translation>%1, analisando</translation>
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
        <translation>Precisa da permissão do administrador</translation>
    </message>
    <message>
        <source>Emptied by apt-get</source>
        <translation>Esvaziado pelo apt-get</translation>
    </message>
    <message>
        <source>journalctl keeps the last %1</source>
        <translation>O journalctl mantém %1 de histórico</translation>
    </message>
    <message>
        <source>Moved to the Trash</source>
        <translation>Movido para a lixeira</translation>
    </message>
    <message>
        <source>Another user&apos;s</source>
        <translation>De outro usuário</translation>
    </message>
    <message>
        <source>Removed by Flatpak</source>
        <translation>Removido pelo Flatpak</translation>
    </message>
    <message>
        <source>, revision %1</source>
        <translation>, revisão %1</translation>
    </message>
    <message>
        <source>Removed by snapd</source>
        <translation>Removido pelo snapd</translation>
    </message>
    <message>
        <source>Package Downloads</source>
        <translation>Pacotes baixados</translation>
    </message>
    <message>
        <source>System Journal</source>
        <translation>Diário do sistema</translation>
    </message>
    <message>
        <source>Crash Reports</source>
        <translation>Relatórios de falhas</translation>
    </message>
    <message>
        <source>Unused Runtimes</source>
        <translation>Runtimes sem uso</translation>
    </message>
    <message>
        <source>Disabled Snap Revisions</source>
        <translation>Revisões de snaps desativadas</translation>
    </message>
</context>
<context>
    <name>SystemPackages</name>
    <message>
        <source>It is not a flatpak runtime or extension.</source>
        <translation>Não é um runtime nem uma extensão flatpak.</translation>
    </message>
    <message>
        <source>It is not in a flatpak installation of this computer.</source>
        <translation>Não está em nenhuma instalação flatpak deste computador.</translation>
    </message>
    <message>
        <source>The flatpak installation cannot be read.</source>
        <translation>Não é possível ler a instalação flatpak.</translation>
    </message>
    <message>
        <source>An installed application uses it now; nothing was removed.</source>
        <translation>Um aplicativo instalado o usa agora; nada foi removido.</translation>
    </message>
    <message>
        <source>Flatpak&apos;s system helper cannot be reached.</source>
        <translation>Não é possível contatar o auxiliar de sistema do Flatpak.</translation>
    </message>
    <message>
        <source>The administrator&apos;s consent was not given.</source>
        <translation>O consentimento do administrador não foi dado.</translation>
    </message>
    <message>
        <source>Its manager cannot be reached.</source>
        <translation>Não é possível contatar o gerenciador dele.</translation>
    </message>
    <message>
        <source>The removal was cancelled.</source>
        <translation>A remoção foi cancelada.</translation>
    </message>
    <message>
        <source>Its manager could not remove it.</source>
        <translation>O gerenciador dele não conseguiu removê-lo.</translation>
    </message>
    <message>
        <source>Flatpak cannot be asked on this computer.</source>
        <translation>Não é possível consultar o Flatpak neste computador.</translation>
    </message>
    <message>
        <source>It is no longer installed.</source>
        <translation>Não está mais instalado.</translation>
    </message>
    <message>
        <source>This is not a revision snapd knows.</source>
        <translation>Esta não é uma revisão que o snapd conheça.</translation>
    </message>
    <message>
        <source>snapd is not running.</source>
        <translation>O snapd não está em execução.</translation>
    </message>
    <message>
        <source>The snap is no longer installed.</source>
        <translation>O snap não está mais instalado.</translation>
    </message>
    <message>
        <source>It is the revision in use; snapd keeps it.</source>
        <translation>É a revisão em uso; o snapd a mantém.</translation>
    </message>
    <message>
        <source>snapd no longer keeps this revision.</source>
        <translation>O snapd não mantém mais esta revisão.</translation>
    </message>
</context>
</TS>
