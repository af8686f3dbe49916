<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BarMenu</name>
    <message>
        <source>&amp;Customize...</source>
        <translation>&amp;Anpassen...</translation>
    </message>
    <message>
        <source>&amp;Set Bar Names...</source>
        <translation>Leisten&amp;namen festlegen...</translation>
    </message>
    <message>
        <source>&amp;Run...</source>
        <translation>Aus&amp;führen...</translation>
    </message>
    <message>
        <source>Start at &amp;Login</source>
        <translation>Beim Anmelden &amp;starten</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Über...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Add A&amp;pplication...</source>
        <translation>Anwendung &amp;hinzufügen...</translation>
    </message>
</context>
<context>
    <name>ButtonMenu</name>
    <message>
        <source>Open Containing &amp;Folder</source>
        <translation>Enthaltenden &amp;Ordner öffnen</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Bearbeiten...</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Move to</source>
        <translation>&amp;Verschieben nach</translation>
    </message>
</context>
<context>
    <name>DroppedItems</name>
    <message>
        <source>&quot;%1&quot; was not added: %2.</source>
        <translation>„%1“ wurde nicht hinzugefügt: %2.</translation>
    </message>
    <message>
        <source>it is longer than %1 bytes</source>
        <translation>es ist länger als %1 Bytes</translation>
    </message>
    <message>
        <source>a &quot;|&quot; or a line break in it cannot be kept in a bar&apos;s definitions</source>
        <translation>ein „|“ oder ein Zeilenumbruch darin kann in den Definitionen einer Leiste nicht stehen</translation>
    </message>
    <message>
        <source>it no longer exists</source>
        <translation>es existiert nicht mehr</translation>
    </message>
    <message>
        <source>no application is set to open %1 addresses</source>
        <translation>keine Anwendung ist zum Öffnen von %1-Adressen eingerichtet</translation>
    </message>
    <message>
        <source>%1 items were dropped, and the bar takes at most %2 at a time: nothing was added.</source>
        <translation>%1 Objekte wurden abgelegt, die Leiste nimmt aber höchstens %2 auf einmal: Es wurde nichts hinzugefügt.</translation>
    </message>
    <message>
        <source>it is neither a file, a folder nor a web address</source>
        <translation>es ist weder eine Datei noch ein Ordner noch eine Webadresse</translation>
    </message>
    <message>
        <source>its definition would be %1</source>
        <translation>seine Definition wäre %1</translation>
    </message>
    <message>
        <source>%1 more items were not added.</source>
        <translation>%1 weitere Objekte wurden nicht hinzugefügt.</translation>
    </message>
</context>
<context>
    <name>GioLaunch</name>
    <message>
        <source>This desktop entry is not trusted: make it executable to start it</source>
        <translation>Diesem Desktop-Eintrag wird nicht vertraut: Machen Sie ihn ausführbar, um ihn zu starten</translation>
    </message>
    <message>
        <source>This desktop entry cannot take parameters: its command quotes the place for them</source>
        <translation>Dieser Desktop-Eintrag kann keine Parameter annehmen: Sein Befehl setzt ihren Platz in Anführungszeichen</translation>
    </message>
    <message>
        <source>This desktop entry cannot be read</source>
        <translation>Dieser Desktop-Eintrag kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>This link names no address to open</source>
        <translation>Dieser Verweis nennt keine Adresse zum Öffnen</translation>
    </message>
    <message>
        <source>This desktop entry no longer offers that action</source>
        <translation>Dieser Desktop-Eintrag bietet diese Aktion nicht mehr an</translation>
    </message>
    <message>
        <source>Starting %1</source>
        <translation>%1 wird gestartet</translation>
    </message>
</context>
<context>
    <name>IconExtraction</name>
    <message>
        <source>File specified is not an executable file, dynamic-link library, or icon file</source>
        <translation>Die angegebene Datei ist weder eine ausführbare Datei noch eine Programmbibliothek (DLL) noch eine Icon-Datei</translation>
    </message>
</context>
<context>
    <name>LinuxAutostart</name>
    <message>
        <source>Start at Login could not be turned off because %1 cannot be removed: %2</source>
        <translation>„Beim Anmelden starten“ konnte nicht ausgeschaltet werden, weil %1 nicht entfernt werden kann: %2</translation>
    </message>
    <message>
        <source>off</source>
        <comment>could not be turned off</comment>
        <translation>ausgeschaltet</translation>
    </message>
    <message>
        <source>on</source>
        <comment>could not be turned on</comment>
        <translation>eingeschaltet</translation>
    </message>
    <message>
        <source>Start at Login could not be turned %1 because the program&apos;s path %2 cannot be written in a desktop entry</source>
        <translation>„Beim Anmelden starten“ konnte nicht %1 werden, weil der Pfad des Programms, %2, nicht in einen Desktop-Eintrag geschrieben werden kann</translation>
    </message>
    <message>
        <source>Start at Login could not be turned %1 because the folder %2 cannot be made</source>
        <translation>„Beim Anmelden starten“ konnte nicht %1 werden, weil der Ordner %2 nicht angelegt werden kann</translation>
    </message>
    <message>
        <source>Start at Login could not be turned %1 because %2 cannot be written: %3</source>
        <translation>„Beim Anmelden starten“ konnte nicht %1 werden, weil %2 nicht geschrieben werden kann: %3</translation>
    </message>
</context>
<context>
    <name>ProgramDefinition</name>
    <message>
        <source>%1 characters, and the settings keep %2</source>
        <translation>%1 Zeichen lang, die Einstellungsdatei behält aber nur %2</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TComboEdit</name>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
</context>
<context>
    <name>TFormStorage</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>TRxTrayIcon</name>
    <message>
        <source>The bar waits in the top-left corner of the screen, folded to one pixel: touch the corner with the pointer to open it. To fill it, drop programs, files or web addresses on the open bar, or choose Customize... in the menu of this icon.</source>
        <translation>Die Leiste wartet, auf ein Pixel zusammengefaltet, in der linken oberen Ecke des Bildschirms: Berühren Sie die Ecke mit dem Mauszeiger, um sie zu öffnen. Um sie zu füllen, legen Sie Programme, Dateien oder Webadressen auf der geöffneten Leiste ab, oder wählen Sie „Anpassen...“ im Menü dieses Icons.</translation>
    </message>
</context>
<context>
    <name>TRzLauncher</name>
    <message>
        <source>Out of memory or executable file is corrupt</source>
        <translation>Nicht genügend Speicher, oder die ausführbare Datei ist beschädigt</translation>
    </message>
    <message>
        <source>File was not found</source>
        <translation>Die Datei wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Path was not found</source>
        <translation>Der Pfad wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Sharing violation or netword error</source>
        <translation>Zugriffsverletzung bei gemeinsamer Nutzung oder Netzwerkfehler</translation>
    </message>
    <message>
        <source>A library required separate data segments for each task</source>
        <translation>Eine Bibliothek benötigte für jede Aufgabe eigene Datensegmente</translation>
    </message>
    <message>
        <source>Insufficient memory to start application</source>
        <translation>Nicht genügend Speicher, um die Anwendung zu starten</translation>
    </message>
    <message>
        <source>Incorrect version of Windows</source>
        <translation>Falsche Windows-Version</translation>
    </message>
    <message>
        <source>File is not a Windows application or there was an error in the .EXE image</source>
        <translation>Die Datei ist keine Windows-Anwendung, oder das .EXE-Abbild ist fehlerhaft</translation>
    </message>
    <message>
        <source>Application was designed for a different operating system</source>
        <translation>Die Anwendung wurde für ein anderes Betriebssystem entwickelt</translation>
    </message>
    <message>
        <source>Application was designed for MS-DOS 4.0</source>
        <translation>Die Anwendung wurde für MS-DOS 4.0 entwickelt</translation>
    </message>
    <message>
        <source>Unknown executable file type</source>
        <translation>Unbekannter Typ einer ausführbaren Datei</translation>
    </message>
    <message>
        <source>Cannot load a real-mode application</source>
        <translation>Eine Real-Mode-Anwendung kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Cannot load a second instance of an executable file containing multiple, non-read-only data segments</source>
        <translation>Eine zweite Instanz einer ausführbaren Datei mit mehreren beschreibbaren Datensegmenten kann nicht geladen werden</translation>
    </message>
    <message>
        <source>Cannot load a compressed executable file</source>
        <translation>Eine komprimierte ausführbare Datei kann nicht geladen werden</translation>
    </message>
    <message>
        <source>A dynamic-link library (DLL) file is invalid</source>
        <translation>Eine Programmbibliothek (DLL) ist ungültig</translation>
    </message>
    <message>
        <source>Application requires Windows 32-bit extensions</source>
        <translation>Die Anwendung benötigt die 32-Bit-Erweiterungen von Windows</translation>
    </message>
    <message>
        <source>No association for specified file type</source>
        <translation>Dem angegebenen Dateityp ist keine Anwendung zugeordnet</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder: it cannot open files</source>
        <translation>„%1“ ist ein Ordner: er kann keine Dateien öffnen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a document, not a program: it cannot open files</source>
        <translation>„%1“ ist ein Dokument, kein Programm: es kann keine Dateien öffnen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a web address: it cannot open files</source>
        <translation>„%1“ ist eine Webadresse: sie kann keine Dateien öffnen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a link to an address: it cannot open files</source>
        <translation>„%1“ ist ein Verweis auf eine Adresse: er kann keine Dateien öffnen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; does not take files: its desktop entry has no place for them</source>
        <translation>„%1“ nimmt keine Dateien an: sein Desktop-Eintrag sieht keinen Platz dafür vor</translation>
    </message>
</context>
<context>
    <name>TfrmAddApplication</name>
    <message>
        <source>Add Application</source>
        <translation>Anwendung hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Search:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Anwendungen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TfrmCustomize</name>
    <message>
        <source>Customize Dovrane</source>
        <translation>Dovrane anpassen</translation>
    </message>
    <message>
        <source>Programs</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete the program definition for %1?</source>
        <translation>Die Programmdefinition für %1 löschen?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>TfrmHelpAbout</name>
    <message>
        <source>About Dovrane</source>
        <translation>Über Dovrane</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Dovrane contributors
A program launcher
Free software</source>
        <translation>Die Dovrane-Entwickler
Ein Programmstarter
Freie Software</translation>
    </message>
    <message>
        <source>Dovrane&apos;s home page</source>
        <translation>Die Homepage von Dovrane</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TfrmProgramSpecs</name>
    <message>
        <source>Program Specifications</source>
        <translation>Programmangaben</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Command Line:</source>
        <translation>Befehlszeile:</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Start In:</source>
        <translation>Starten in:</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>&amp;Change Icon...</source>
        <translation>Icon &amp;ändern...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The program specified in the command line does not exist.</source>
        <translation>Das in der Befehlszeile angegebene Programm existiert nicht.</translation>
    </message>
    <message>
        <source>Select Command Line</source>
        <translation>Befehlszeile auswählen</translation>
    </message>
    <message>
        <source>Program Files (*.exe *.com *.bat *.desktop)</source>
        <translation>Programmdateien (*.exe *.com *.bat *.desktop)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>You need to supply a title.</source>
        <translation>Sie müssen einen Titel angeben.</translation>
    </message>
    <message>
        <source>This program cannot be kept on the bar: its definition would be %1. Shorten its title, paths or parameters.</source>
        <translation>Dieses Programm kann nicht auf der Leiste bleiben: Seine Definition wäre %1. Kürzen Sie Titel, Pfade oder Parameter.</translation>
    </message>
</context>
<context>
    <name>TfrmRunner</name>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>Run:</source>
        <translation>Befehl:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>This command line cannot be kept in the list: it is %1. Shorten it to run it from here.</source>
        <translation>Diese Befehlszeile kann nicht in der Liste bleiben: Sie ist %1. Kürzen Sie sie, um sie von hier aus zu starten.</translation>
    </message>
    <message>
        <source>Run File</source>
        <translation>Datei ausführen</translation>
    </message>
    <message>
        <source>Program Files (*.exe *.com *.bat *.desktop)</source>
        <translation>Programmdateien (*.exe *.com *.bat *.desktop)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>TfrmSelectIcon</name>
    <message>
        <source>Select Icon</source>
        <translation>Icon auswählen</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Icons</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Icon %1 of %2</source>
        <translation>Icon %1 von %2</translation>
    </message>
    <message>
        <source>Programs (*.exe *.dll *.desktop)</source>
        <translation>Programme (*.exe *.dll *.desktop)</translation>
    </message>
    <message>
        <source>Icon Files (*.ico *.png *.svg *.xpm)</source>
        <translation>Icon-Dateien (*.ico *.png *.svg *.xpm)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>TfrmSetBarNames</name>
    <message>
        <source>Set Bar Names</source>
        <translation>Leistennamen festlegen</translation>
    </message>
    <message>
        <source>Bar 1</source>
        <translation>Nr. 1</translation>
    </message>
    <message>
        <source>Bar 2</source>
        <translation>Nr. 2</translation>
    </message>
    <message>
        <source>Bar 3</source>
        <translation>Nr. 3</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>You must supply a name for each bar.</source>
        <translation>Sie müssen jeder Leiste einen Namen geben.</translation>
    </message>
</context>
<context>
    <name>TfrmToolbar</name>
    <message>
        <source>Customize</source>
        <translation>Anpassen</translation>
    </message>
    <message>
        <source>Dovrane menu</source>
        <translation>Dovrane-Menü</translation>
    </message>
</context>
<context>
    <name>X11Screen</name>
    <message>
        <source>In a Wayland session, KWin keeps the pointer from reaching Dovrane at the top-left corner of the screen whenever it has an action of its own there (it has one unless set otherwise). To give the corner to Dovrane, open System Settings, Workspace Behavior, Screen Edges, and set the top-left corner to No Action. This notice is not shown again.</source>
        <translation>In einer Wayland-Sitzung lässt KWin den Mauszeiger nicht bis zu Dovrane in der linken oberen Ecke des Bildschirms, solange es dort eine eigene Aktion hat (es hat eine, wenn nichts anderes eingestellt ist). Um Dovrane die Ecke zu geben, öffnen Sie die Systemeinstellungen, Arbeitsbereich-Verhalten, Bildschirmränder, und stellen Sie die linke obere Ecke auf „Keine Aktion“. Dieser Hinweis erscheint nicht wieder.</translation>
    </message>
    <message>
        <source>KWin also uses the top-left corner of the screen for an action of its own. Dovrane still opens there, but KWin&apos;s action may start as well. To give the corner to Dovrane alone, open System Settings, Workspace Behavior, Screen Edges, and set the top-left corner to No Action. This notice is not shown again.</source>
        <translation>KWin nutzt die linke obere Ecke des Bildschirms auch für eine eigene Aktion. Dovrane öffnet sich dort trotzdem, aber auch die Aktion von KWin kann starten. Um Dovrane die Ecke allein zu geben, öffnen Sie die Systemeinstellungen, Arbeitsbereich-Verhalten, Bildschirmränder, und stellen Sie die linke obere Ecke auf „Keine Aktion“. Dieser Hinweis erscheint nicht wieder.</translation>
    </message>
</context>
</TS>
