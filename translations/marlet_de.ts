<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %s</source>
        <translation>Version %s</translation>
    </message>
    <message>
        <source>Build %s</source>
        <translation>Build %s</translation>
    </message>
    <message>
        <source>About Marlet</source>
        <translation>Über Marlet</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AppWindows</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>“%1” was being edited when Marlet ended without saving it. Restore the text kept on %2?</source>
        <translation>„%1“ war in Bearbeitung, als Marlet ohne Speichern beendet wurde. Den am %2 gesicherten Text wiederherstellen?</translation>
    </message>
    <message>
        <source>Discard removes the kept text; Later asks again at the next start.</source>
        <translation>„Verwerfen“ entfernt den gesicherten Text; „Später“ fragt beim nächsten Start erneut.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Recovered text</source>
        <translation>Wiederhergestellter Text</translation>
    </message>
</context>
<context>
    <name>BaseDialog</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>BlogManagerPage</name>
    <message>
        <source>Blog Manager</source>
        <translation>Blog-Verwaltung</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open the post in the editor</source>
        <translation>Den Beitrag im Editor öffnen</translation>
    </message>
    <message>
        <source>Older</source>
        <translation>Ältere</translation>
    </message>
    <message>
        <source>Older posts</source>
        <translation>Ältere Beiträge</translation>
    </message>
    <message>
        <source>Newer</source>
        <translation>Neuere</translation>
    </message>
    <message>
        <source>Newer posts</source>
        <translation>Neuere Beiträge</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Upload File</source>
        <translation>Datei hochladen</translation>
    </message>
    <message>
        <source>Configure Publishers...</source>
        <translation>Veröffentlichungsziele einrichten...</translation>
    </message>
    <message>
        <source>Configure Publishers</source>
        <translation>Veröffentlichungsziele einrichten</translation>
    </message>
    <message>
        <source>Max Count</source>
        <translation>Höchstzahl</translation>
    </message>
    <message>
        <source>Publishers</source>
        <translation>Veröffentlichungsziele</translation>
    </message>
    <message>
        <source>Blog</source>
        <translation>Blog</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Veröffentlichungsziel</translation>
    </message>
    <message>
        <source>Posts %1-%2</source>
        <translation>Beiträge %1–%2</translation>
    </message>
    <message>
        <source>PostID</source>
        <translation>Beitrags-ID</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>No blog is set up yet. Add a publisher to see and manage your blog&apos;s posts here.</source>
        <translation>Es ist noch kein Blog eingerichtet. Fügen Sie ein Veröffentlichungsziel hinzu, um die Beiträge Ihres Blogs hier zu sehen und zu verwalten.</translation>
    </message>
    <message>
        <source>Add Publisher...</source>
        <translation>Veröffentlichungsziel hinzufügen...</translation>
    </message>
    <message>
        <source>Loading posts...</source>
        <translation>Beiträge werden geladen...</translation>
    </message>
    <message>
        <source>Opening the post...</source>
        <translation>Beitrag wird geöffnet...</translation>
    </message>
    <message>
        <source>This blog does not take deletions from Marlet.</source>
        <translation>Dieser Blog lässt keine Löschungen durch Marlet zu.</translation>
    </message>
    <message>
        <source>Deleting the post...</source>
        <translation>Beitrag wird gelöscht...</translation>
    </message>
    <message>
        <source>MetaWebLog API is required to upload files.</source>
        <translation>Zum Hochladen von Dateien wird die MetaWeblog-Schnittstelle benötigt.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value.</source>
        <translation>„%1“ ist keine gültige ganze Zahl.</translation>
    </message>
    <message>
        <source>draft</source>
        <translation>Entwurf</translation>
    </message>
    <message>
        <source>published</source>
        <translation>veröffentlicht</translation>
    </message>
    <message>
        <source>scheduled</source>
        <translation>geplant</translation>
    </message>
    <message>
        <source>pending</source>
        <translation>ausstehend</translation>
    </message>
    <message>
        <source>private</source>
        <translation>privat</translation>
    </message>
    <message>
        <source>Delete the post</source>
        <translation>Den Beitrag löschen</translation>
    </message>
    <message>
        <source>Upload a file to the blog</source>
        <translation>Eine Datei in den Blog hochladen</translation>
    </message>
    <message>
        <source>This blog takes no file uploads from Marlet.</source>
        <translation>Dieser Blog lässt kein Hochladen von Dateien durch Marlet zu.</translation>
    </message>
    <message>
        <source>post %1</source>
        <translation>Beitrag %1</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot; from the site? Its file is removed from the site folder, together with its folder of pictures where it has one.</source>
        <translation>„%1“ von der Website löschen? Die Datei des Beitrags wird aus dem Website-Ordner entfernt, samt seinem Bilderordner, sofern er einen hat.</translation>
    </message>
    <message>
        <source>Move &quot;%1&quot; to the blog&apos;s trash?</source>
        <translation>„%1“ in den Papierkorb des Blogs verschieben?</translation>
    </message>
    <message>
        <source>Delete &quot;%1&quot; on the blog server? Depending on the server, it is moved to a trash or removed for good.</source>
        <translation>„%1“ auf dem Blog-Server löschen? Je nach Server wird der Beitrag in einen Papierkorb verschoben oder endgültig entfernt.</translation>
    </message>
</context>
<context>
    <name>CheckComboBox</name>
    <message>
        <source>None Selected</source>
        <translation>Nichts ausgewählt</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>passwords are never taken from the command line; use --password-file FILE or the environment variable MARLET_BLOG_PASSWORD</source>
        <translation>Passwörter werden nie von der Befehlszeile genommen; verwenden Sie --password-file DATEI oder die Umgebungsvariable MARLET_BLOG_PASSWORD</translation>
    </message>
    <message>
        <source>unknown API code %1</source>
        <translation>unbekannter Schnittstellencode %1</translation>
    </message>
    <message>
        <source>unknown API &quot;%1&quot;</source>
        <translation>unbekannte Schnittstelle „%1“</translation>
    </message>
    <message>
        <source>no publisher with UniqueID %1</source>
        <translation>kein Veröffentlichungsziel mit der UniqueID %1</translation>
    </message>
    <message>
        <source>unknown service &quot;%1&quot;</source>
        <translation>unbekannter Dienst „%1“</translation>
    </message>
    <message>
        <source>The blog server&apos;s answer is nested too deeply.</source>
        <translation>Die Antwort des Blog-Servers ist zu tief verschachtelt.</translation>
    </message>
    <message>
        <source>PARAMS_JSON is nested too deeply</source>
        <translation>PARAMS_JSON ist zu tief verschachtelt</translation>
    </message>
    <message>
        <source>the parameter {{password}} needs --password-file FILE or MARLET_BLOG_PASSWORD</source>
        <translation>der Parameter {{password}} braucht --password-file DATEI oder MARLET_BLOG_PASSWORD</translation>
    </message>
    <message>
        <source>parameters may hold strings, numbers, booleans, arrays and objects, not null</source>
        <translation>Parameter dürfen Zeichenketten, Zahlen, Wahrheitswerte, Arrays und Objekte enthalten, aber nicht null</translation>
    </message>
    <message>
        <source>PARAMS_JSON must be a JSON array of the parameters</source>
        <translation>PARAMS_JSON muss ein JSON-Array der Parameter sein</translation>
    </message>
    <message>
        <source>the address is empty</source>
        <translation>die Adresse ist leer</translation>
    </message>
    <message>
        <source>The blog server sent no user information.</source>
        <translation>Der Blog-Server hat keine Benutzerangaben gesendet.</translation>
    </message>
    <message>
        <source>--date takes an ISO 8601 date and time, such as 2030-01-31T09:00:00Z</source>
        <translation>--date erwartet Datum und Uhrzeit nach ISO 8601, etwa 2030-01-31T09:00:00Z</translation>
    </message>
    <message>
        <source>cannot read %1: no such file</source>
        <translation>%1 kann nicht gelesen werden: Datei nicht vorhanden</translation>
    </message>
    <message>
        <source>--draft, --publish and --status exclude each other</source>
        <translation>--draft, --publish und --status schließen einander aus</translation>
    </message>
    <message>
        <source>--status takes draft, publish, future, pending or private</source>
        <translation>--status erwartet draft, publish, future, pending oder private</translation>
    </message>
    <message>
        <source>this blog takes no %1</source>
        <translation>dieser Blog nimmt kein %1 an</translation>
    </message>
    <message>
        <source>--offset must be 0 or more and --count 1 or more</source>
        <translation>--offset muss mindestens 0 und --count mindestens 1 sein</translation>
    </message>
    <message>
        <source>the category name is empty</source>
        <translation>der Kategoriename ist leer</translation>
    </message>
    <message>
        <source>this publisher&apos;s interface has no call for new categories; name the category with --category when publishing</source>
        <translation>die Schnittstelle dieses Veröffentlichungsziels kann keine neuen Kategorien anlegen; nennen Sie die Kategorie beim Veröffentlichen mit --category</translation>
    </message>
    <message>
        <source>--site is for services other than xmlrpc</source>
        <translation>--site gilt für andere Dienste als xmlrpc</translation>
    </message>
    <message>
        <source>--service %1 needs --site URL</source>
        <translation>--service %1 braucht --site URL</translation>
    </message>
    <message>
        <source>raw XML-RPC call; PARAMS_JSON is a JSON array; prints the result as JSON</source>
        <translation>roher XML-RPC-Aufruf; PARAMS_JSON ist ein JSON-Array; gibt das Ergebnis als JSON aus</translation>
    </message>
    <message>
        <source>discovers every interface of a blog from its address (WordPress REST, XML-RPC), usable ones first</source>
        <translation>ermittelt alle Schnittstellen eines Blogs aus seiner Adresse (WordPress REST, XML-RPC), nutzbare zuerst</translation>
    </message>
    <message>
        <source>blogger.getUserInfo</source>
        <translation>blogger.getUserInfo</translation>
    </message>
    <message>
        <source>the user&apos;s blogs (blogger.getUsersBlogs)</source>
        <translation>die Blogs des Benutzers (blogger.getUsersBlogs)</translation>
    </message>
    <message>
        <source>recent post titles of the publisher&apos;s blog</source>
        <translation>Titel der neuesten Beiträge im Blog des Veröffentlichungsziels</translation>
    </message>
    <message>
        <source>category names of the publisher&apos;s blog</source>
        <translation>Kategorienamen des Blogs des Veröffentlichungsziels</translation>
    </message>
    <message>
        <source>adds a category (wp.newCategory)</source>
        <translation>legt eine Kategorie an (wp.newCategory)</translation>
    </message>
    <message>
        <source>publishes a post or saves it as a draft (content: an HTML file in UTF-8; local pictures are uploaded and their addresses replaced)</source>
        <translation>veröffentlicht einen Beitrag oder speichert ihn als Entwurf (Inhalt: eine HTML-Datei in UTF-8; lokale Bilder werden hochgeladen und ihre Adressen ersetzt)</translation>
    </message>
    <message>
        <source>a post with its categories, tags, excerpt, slug and date</source>
        <translation>ein Beitrag mit Kategorien, Schlagwörtern, Auszug, Slug und Datum</translation>
    </message>
    <message>
        <source>changes a published post or draft; fields not given stay as they are</source>
        <translation>ändert einen veröffentlichten Beitrag oder Entwurf; nicht angegebene Felder bleiben, wie sie sind</translation>
    </message>
    <message>
        <source>a page of posts, newest first, with status and date</source>
        <translation>eine Seite Beiträge, neueste zuerst, mit Status und Datum</translation>
    </message>
    <message>
        <source>deletes a post (WordPress REST: moves it to the trash)</source>
        <translation>löscht einen Beitrag (WordPress REST: verschiebt ihn in den Papierkorb)</translation>
    </message>
    <message>
        <source>uploads a file to the blog; prints its address</source>
        <translation>lädt eine Datei in den Blog hoch; gibt ihre Adresse aus</translation>
    </message>
    <message>
        <source>the Publishers table (passwords are not shown)</source>
        <translation>die Tabelle der Veröffentlichungsziele (Passwörter werden nicht angezeigt)</translation>
    </message>
    <message>
        <source>adds a publisher</source>
        <translation>fügt ein Veröffentlichungsziel hinzu</translation>
    </message>
    <message>
        <source>changes the given fields of a publisher</source>
        <translation>ändert die angegebenen Felder eines Veröffentlichungsziels</translation>
    </message>
    <message>
        <source>deletes a publisher</source>
        <translation>löscht ein Veröffentlichungsziel</translation>
    </message>
    <message>
        <source>--mime-dir takes the whole drop from the recording</source>
        <translation>--mime-dir nimmt die ganze Ablage aus der Aufzeichnung</translation>
    </message>
    <message>
        <source>--html-clipboard and --html exclude each other</source>
        <translation>--html-clipboard und --html schließen einander aus</translation>
    </message>
    <message>
        <source>--source-url goes with --html</source>
        <translation>--source-url gehört zu --html</translation>
    </message>
    <message>
        <source>--link-title goes with --link</source>
        <translation>--link-title gehört zu --link</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: Datei nicht vorhanden</translation>
    </message>
    <message>
        <source>%1: not a readable content package</source>
        <translation>%1: kein lesbares Inhaltspaket</translation>
    </message>
    <message>
        <source>--date needs an ISO date and time, not %1</source>
        <translation>--date braucht Datum und Uhrzeit nach ISO, nicht %1</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>RTF, HTML or text on stdin to body HTML on stdout</source>
        <translation>RTF, HTML oder Text von stdin als Body-HTML auf stdout</translation>
    </message>
    <message>
        <source>HTML, RTF or text on stdin to an RTF document on stdout</source>
        <translation>HTML, RTF oder Text von stdin als RTF-Dokument auf stdout</translation>
    </message>
    <message>
        <source>interpret dropped data as the programs do (--mime-dir: a recorded drop, index.txt and its .bin files); --package also writes it to the drop folder; --keep-formatting keeps the source site&apos;s presentation</source>
        <translation>abgelegte Daten so deuten wie die Programme (--mime-dir: eine aufgezeichnete Ablage, index.txt und ihre .bin-Dateien); --package schreibt sie auch in den Ablageordner; --keep-formatting behält die Darstellung der Quellseite bei</translation>
    </message>
    <message>
        <source>the fields of a content package file</source>
        <translation>die Felder einer Inhaltspaketdatei</translation>
    </message>
    <message>
        <source>write a content package file</source>
        <translation>eine Inhaltspaketdatei schreiben</translation>
    </message>
    <message>
        <source>take the packages of the drop folder into the WorkPad</source>
        <translation>die Pakete des Ablageordners ins WorkPad übernehmen</translation>
    </message>
    <message>
        <source>standard input is not valid UTF-8</source>
        <translation>die Standardeingabe ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>HTML on stdin to plain text (block tags become line breaks)</source>
        <translation>HTML von stdin als reiner Text (Block-Tags werden zu Zeilenumbrüchen)</translation>
    </message>
    <message>
        <source>the part of the HTML on stdin inside &lt;BODY&gt; ... &lt;/BODY&gt;</source>
        <translation>der Teil des HTML von stdin innerhalb von &lt;BODY&gt; ... &lt;/BODY&gt;</translation>
    </message>
    <message>
        <source>preview text and short title of the HTML on stdin, as JSON</source>
        <translation>Vorschautext und Kurztitel des HTML von stdin, als JSON</translation>
    </message>
    <message>
        <source>plain text on stdin to HTML, one DIV per line</source>
        <translation>reiner Text von stdin als HTML, ein DIV je Zeile</translation>
    </message>
    <message>
        <source>write the high characters of stdin as numeric entities</source>
        <translation>die hohen Zeichen von stdin als numerische Entitäten schreiben</translation>
    </message>
    <message>
        <source>replace UTF-8 sequences read as Windows-1252 by HTML entities</source>
        <translation>als Windows-1252 gelesene UTF-8-Folgen durch HTML-Entitäten ersetzen</translation>
    </message>
    <message>
        <source>make the links of A and IMG tags on stdin absolute against BASE</source>
        <translation>die Links der A- und IMG-Tags von stdin relativ zu BASE absolut machen</translation>
    </message>
    <message>
        <source>the parts of an address, as JSON</source>
        <translation>die Teile einer Adresse, als JSON</translation>
    </message>
    <message>
        <source>LINK made absolute against BASE</source>
        <translation>LINK relativ zu BASE absolut gemacht</translation>
    </message>
    <message>
        <source>--service must be blogger, ghost or micropub, not %1</source>
        <translation>--service muss blogger, ghost oder micropub sein, nicht %1</translation>
    </message>
    <message>
        <source>--option takes NAME=VALUE, not %1</source>
        <translation>--option erwartet NAME=WERT, nicht %1</translation>
    </message>
    <message>
        <source>Ghost signs in with its Admin API key: give it with --password-file FILE or MARLET_BLOG_PASSWORD</source>
        <translation>Ghost meldet sich mit seinem Admin-API-Schlüssel an: geben Sie ihn mit --password-file DATEI oder MARLET_BLOG_PASSWORD an</translation>
    </message>
    <message>
        <source>signs in to a hosted blog in the browser (or takes a key or token from --password-file or MARLET_BLOG_PASSWORD) and keeps it in the keyring</source>
        <translation>meldet sich im Browser bei einem gehosteten Blog an (oder nimmt einen Schlüssel oder ein Token aus --password-file oder MARLET_BLOG_PASSWORD) und bewahrt ihn im Schlüsselbund auf</translation>
    </message>
    <message>
        <source>--build and --push work on a static site (--service static)</source>
        <translation>--build und --push gelten für eine statische Website (--service static)</translation>
    </message>
    <message>
        <source>words the spell check would stop at, with suggestions (text from the file or stdin)</source>
        <translation>Wörter, bei denen die Rechtschreibprüfung anhalten würde, mit Vorschlägen (Text aus der Datei oder von stdin)</translation>
    </message>
    <message>
        <source>whether a word is known, and the suggestions for it</source>
        <translation>ob ein Wort bekannt ist, und die Vorschläge dafür</translation>
    </message>
    <message>
        <source>main dictionaries found</source>
        <translation>gefundene Hauptwörterbücher</translation>
    </message>
    <message>
        <source>meanings and synonyms of a word</source>
        <translation>Bedeutungen und Synonyme eines Wortes</translation>
    </message>
    <message>
        <source>There is no Library item %1.</source>
        <translation>Es gibt kein Bibliothekselement %1.</translation>
    </message>
    <message>
        <source>a file item (type 2) is not added to the WorkPad: its files are uploaded to the blog; give them with --content FILE (one path a line)</source>
        <translation>ein Dateielement (Typ 2) wird nicht ins WorkPad aufgenommen: seine Dateien werden in den Blog hochgeladen; geben Sie sie mit --content DATEI an (ein Pfad je Zeile)</translation>
    </message>
    <message>
        <source>There is no WorkPad item %1.</source>
        <translation>Es gibt kein WorkPad-Element %1.</translation>
    </message>
    <message>
        <source>Nothing was copied.</source>
        <translation>Es wurde nichts kopiert.</translation>
    </message>
    <message>
        <source>There is no content style %1.</source>
        <translation>Es gibt keinen Inhaltsstil %1.</translation>
    </message>
    <message>
        <source>--table must be Library or WorkPad</source>
        <translation>--table muss Library oder WorkPad sein</translation>
    </message>
    <message>
        <source>create or open the database and print the table versions</source>
        <translation>die Datenbank anlegen oder öffnen und die Tabellenversionen ausgeben</translation>
    </message>
    <message>
        <source>all Library rows as JSON</source>
        <translation>alle Zeilen der Bibliothek als JSON</translation>
    </message>
    <message>
        <source>add a folder (-1: top level)</source>
        <translation>einen Ordner hinzufügen (-1: oberste Ebene)</translation>
    </message>
    <message>
        <source>add an item to a folder</source>
        <translation>einem Ordner ein Element hinzufügen</translation>
    </message>
    <message>
        <source>delete a Library row and everything below it</source>
        <translation>eine Zeile der Bibliothek samt allem darunter löschen</translation>
    </message>
    <message>
        <source>the WorkPad rows in their order</source>
        <translation>die Zeilen des WorkPads in ihrer Reihenfolge</translation>
    </message>
    <message>
        <source>add a WorkPad item (at the end unless --position)</source>
        <translation>ein WorkPad-Element hinzufügen (am Ende, außer mit --position)</translation>
    </message>
    <message>
        <source>move a WorkPad item to a position</source>
        <translation>ein WorkPad-Element an eine Position verschieben</translation>
    </message>
    <message>
        <source>delete a WorkPad item and close the gap</source>
        <translation>ein WorkPad-Element löschen und die Lücke schließen</translation>
    </message>
    <message>
        <source>delete every WorkPad item</source>
        <translation>alle WorkPad-Elemente löschen</translation>
    </message>
    <message>
        <source>copy a Library item into the WorkPad</source>
        <translation>ein Bibliothekselement ins WorkPad kopieren</translation>
    </message>
    <message>
        <source>render the WorkPad with the current content style</source>
        <translation>das WorkPad mit dem aktuellen Inhaltsstil darstellen</translation>
    </message>
    <message>
        <source>the content styles</source>
        <translation>die Inhaltsstile</translation>
    </message>
    <message>
        <source>show or set the current content style</source>
        <translation>den aktuellen Inhaltsstil anzeigen oder festlegen</translation>
    </message>
    <message>
        <source>full-text search of items</source>
        <translation>Volltextsuche in den Elementen</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>Option %1 braucht einen Wert</translation>
    </message>
    <message>
        <source>missing option --%1</source>
        <translation>Option --%1 fehlt</translation>
    </message>
    <message>
        <source>missing argument %1</source>
        <translation>Argument %1 fehlt</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>unerwartetes Argument %1</translation>
    </message>
    <message>
        <source>cannot read standard input</source>
        <translation>die Standardeingabe kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 must be a whole number, not &quot;%2&quot;</source>
        <translation>%1 muss eine ganze Zahl sein, nicht „%2“</translation>
    </message>
    <message>
        <source>%1 must be 1 to 4</source>
        <translation>%1 muss zwischen 1 und 4 liegen</translation>
    </message>
    <message>
        <source>usage: marlet-cli [--app-folder DIR] COMMAND [ARGS]</source>
        <translation>Aufruf: marlet-cli [--app-folder ORDNER] BEFEHL [ARGUMENTE]</translation>
    </message>
    <message>
        <source>option --app-folder needs a value</source>
        <translation>Option --app-folder braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>unknown command: %1</source>
        <translation>unbekannter Befehl: %1</translation>
    </message>
    <message>
        <source>Try &apos;marlet-cli --help&apos;.</source>
        <translation>Siehe „marlet-cli --help“.</translation>
    </message>
</context>
<context>
    <name>ColorComboBox</name>
    <message>
        <source>Color not selected</source>
        <translation>Keine Farbe gewählt</translation>
    </message>
    <message>
        <source>Custom Color...</source>
        <translation>Eigene Farbe...</translation>
    </message>
</context>
<context>
    <name>ConfigureDialog</name>
    <message>
        <source>Configure</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>WorkPad</source>
        <translation>WorkPad</translation>
    </message>
    <message>
        <source>Clear WorkPad when program closes.</source>
        <translation>WorkPad beim Beenden des Programms leeren.</translation>
    </message>
    <message>
        <source>Archive WorkPad to Library on clear.</source>
        <translation>WorkPad beim Leeren in der Bibliothek archivieren.</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Auto Refresh Preview Text when content is edited.</source>
        <translation>Vorschautext beim Bearbeiten des Inhalts automatisch aktualisieren.</translation>
    </message>
    <message>
        <source>Drag / Drop</source>
        <translation>Ziehen und Ablegen</translation>
    </message>
    <message>
        <source>When an Image is dropped on Marlet:</source>
        <translation>Wenn ein Bild auf Marlet abgelegt wird:</translation>
    </message>
    <message>
        <source>Display linked image (&lt;IMG...)</source>
        <translation>Verlinktes Bild anzeigen (&lt;IMG...)</translation>
    </message>
    <message>
        <source>Link to the image (&lt;A...)</source>
        <translation>Auf das Bild verlinken (&lt;A...)</translation>
    </message>
    <message>
        <source>Keep the source page&apos;s formatting (fonts, colours, backgrounds) in drops</source>
        <translation>Beim Ablegen die Formatierung der Quellseite (Schriften, Farben, Hintergründe) beibehalten</translation>
    </message>
</context>
<context>
    <name>ContentStyleDialog</name>
    <message>
        <source>DisplayName</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Kopf</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation>Fuß</translation>
    </message>
    <message>
        <source>Item Sep</source>
        <translation>Trenner</translation>
    </message>
    <message>
        <source>Item Template</source>
        <translation>Elementvorlage</translation>
    </message>
    <message>
        <source>Item Src URL</source>
        <translation>Quell-URL des Elements</translation>
    </message>
    <message>
        <source>Item Item URL</source>
        <translation>Element-URL des Elements</translation>
    </message>
    <message>
        <source>Preview Footer</source>
        <translation>Vorschau-Fuß</translation>
    </message>
    <message>
        <source>Preview Header</source>
        <translation>Vorschau-Kopf</translation>
    </message>
    <message>
        <source>Preview Row</source>
        <translation>Vorschauzeile</translation>
    </message>
    <message>
        <source>Preview Source URL</source>
        <translation>Vorschau-Quell-URL</translation>
    </message>
    <message>
        <source>Preview Item URL</source>
        <translation>Vorschau-Element-URL</translation>
    </message>
    <message>
        <source>Content Style</source>
        <translation>Inhaltsstil</translation>
    </message>
    <message>
        <source>Styles</source>
        <translation>Stile</translation>
    </message>
    <message>
        <source>Header goes before the List - </source>
        <translation>Header steht vor der Liste - </translation>
    </message>
    <message>
        <source>simple </source>
        <translation>einfaches </translation>
    </message>
    <message>
        <source>HTML </source>
        <translation>HTML </translation>
    </message>
    <message>
        <source>Footer is After the List - simple </source>
        <translation>Footer steht nach der Liste - einfaches </translation>
    </message>
    <message>
        <source>ItemSep is what is used between </source>
        <translation>ItemSep steht zwischen </translation>
    </message>
    <message>
        <source>each item. - simple HTML</source>
        <translation>zwei Elementen. - einfaches HTML</translation>
    </message>
    <message>
        <source>ItemTempalte is repeated once for </source>
        <translation>ItemTemplate wird einmal für </translation>
    </message>
    <message>
        <source>each item - HTML Tempalte</source>
        <translation>jedes Element wiederholt - HTML-Vorlage</translation>
    </message>
    <message>
        <source>ItemTplSrcURL Is only called IF </source>
        <translation>ItemTplSrcURL wird nur verwendet, WENN </translation>
    </message>
    <message>
        <source>the </source>
        <translation>das </translation>
    </message>
    <message>
        <source>item has a SourceURL. - HTML </source>
        <translation>Element eine SourceURL hat. - HTML-</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Vorlage</translation>
    </message>
    <message>
        <source>The last 2 items are expacting a </source>
        <translation>Die letzten beiden erwarten eine </translation>
    </message>
    <message>
        <source>HTML Template.  This is standard </source>
        <translation>HTML-Vorlage. Das ist normales </translation>
    </message>
    <message>
        <source>HTML that handles certain tags...</source>
        <translation>HTML, in dem bestimmte Tags ersetzt werden...</translation>
    </message>
    <message>
        <source>To insert a database field, use this </source>
        <translation>Ein Datenbankfeld fügen Sie mit dieser </translation>
    </message>
    <message>
        <source>notation &lt;#FieldName&gt;</source>
        <translation>Schreibweise ein: &lt;#FieldName&gt;</translation>
    </message>
    <message>
        <source>Available fieldnames are...</source>
        <translation>Verfügbare Feldnamen sind...</translation>
    </message>
    <message>
        <source>LibraryID - Library item this came </source>
        <translation>LibraryID - Bibliothekselement, aus dem </translation>
    </message>
    <message>
        <source>from.</source>
        <translation>dieses stammt.</translation>
    </message>
    <message>
        <source>RecordOrder - Order in the list</source>
        <translation>RecordOrder - Position in der Liste</translation>
    </message>
    <message>
        <source>Thumbnail - Not currently used</source>
        <translation>Thumbnail - derzeit nicht verwendet</translation>
    </message>
</context>
<context>
    <name>DropPadWindow</name>
    <message>
        <source>Marlet Drop Pad</source>
        <translation>Marlet-Ablagefeld</translation>
    </message>
    <message>
        <source>Launch Marlet...</source>
        <translation>Marlet starten...</translation>
    </message>
    <message>
        <source>Show Drop Pad</source>
        <translation>Ablagefeld anzeigen</translation>
    </message>
    <message>
        <source>Beep On Drop</source>
        <translation>Beim Ablegen piepen</translation>
    </message>
    <message>
        <source>Fade when not used</source>
        <translation>Ausblenden, wenn nicht benutzt</translation>
    </message>
    <message>
        <source>Start with the desktop</source>
        <translation>Mit der Arbeitsumgebung starten</translation>
    </message>
    <message>
        <source>Exit Drop Pad</source>
        <translation>Ablagefeld beenden</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>The clipboard holds nothing that can become an item.</source>
        <translation>Die Zwischenablage enthält nichts, woraus ein Element werden kann.</translation>
    </message>
</context>
<context>
    <name>EditorActions</name>
    <message>
        <source>Save and Close</source>
        <translation>Speichern und schließen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save To File...</source>
        <translation>In Datei speichern...</translation>
    </message>
    <message>
        <source>Load From File...</source>
        <translation>Aus Datei laden...</translation>
    </message>
    <message>
        <source>Save as RTF...</source>
        <translation>Als RTF speichern...</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Preview...</source>
        <translation>Vorschau...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation>Als reinen Text einfügen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Unterstrichen</translation>
    </message>
    <message>
        <source>Select Font...</source>
        <translation>Schrift wählen...</translation>
    </message>
    <message>
        <source>Add Hyperlink...</source>
        <translation>Link einfügen...</translation>
    </message>
    <message>
        <source>Add Image...</source>
        <translation>Bild einfügen...</translation>
    </message>
    <message>
        <source>Add HR</source>
        <translation>Trennlinie einfügen</translation>
    </message>
    <message>
        <source>Increase Indent</source>
        <translation>Einzug vergrößern</translation>
    </message>
    <message>
        <source>Decrease Indent</source>
        <translation>Einzug verkleinern</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Bullets</source>
        <translation>Aufzählungszeichen</translation>
    </message>
    <message>
        <source>Numbers</source>
        <translation>Nummerierung</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Blocksatz</translation>
    </message>
    <message>
        <source>Insert Table</source>
        <translation>Tabelle einfügen</translation>
    </message>
    <message>
        <source>Insert Row</source>
        <translation>Zeile einfügen</translation>
    </message>
    <message>
        <source>Insert Column</source>
        <translation>Spalte einfügen</translation>
    </message>
    <message>
        <source>Insert Cell</source>
        <translation>Zelle einfügen</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>Zeile löschen</translation>
    </message>
    <message>
        <source>Delete Column</source>
        <translation>Spalte löschen</translation>
    </message>
    <message>
        <source>Delete Cell(s)</source>
        <translation>Zelle(n) löschen</translation>
    </message>
    <message>
        <source>Merge Cells</source>
        <translation>Zellen verbinden</translation>
    </message>
    <message>
        <source>Split Cells</source>
        <translation>Zellen teilen</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Show Gridlines</source>
        <translation>Gitternetzlinien anzeigen</translation>
    </message>
    <message>
        <source>Spell Check</source>
        <translation>Rechtschreibprüfung</translation>
    </message>
    <message>
        <source>Thesaurus</source>
        <translation>Thesaurus</translation>
    </message>
    <message>
        <source>Spell Setup...</source>
        <translation>Rechtschreibung einrichten...</translation>
    </message>
    <message>
        <source>Check Spelling as You Type</source>
        <translation>Rechtschreibung während der Eingabe prüfen</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Blog</source>
        <translation>Blog</translation>
    </message>
    <message>
        <source>Upload File...</source>
        <translation>Datei hochladen...</translation>
    </message>
    <message>
        <source>Configure Publishers...</source>
        <translation>Veröffentlichungsziele einrichten...</translation>
    </message>
    <message>
        <source>Configure Publishers|Configure Publishers...</source>
        <translation>Veröffentlichungsziele einrichten|Veröffentlichungsziele einrichten...</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Paragraph</source>
        <translation>Absatz</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>HTML</source>
        <translation>HTML</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Spelling</source>
        <translation>Rechtschreibung</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Publish Bar</source>
        <translation>Leiste Veröffentlichen</translation>
    </message>
    <message>
        <source>Edit Bar</source>
        <translation>Leiste Bearbeiten</translation>
    </message>
    <message>
        <source>Table bar</source>
        <translation>Leiste Tabelle</translation>
    </message>
    <message>
        <source>Font Bar</source>
        <translation>Leiste Schrift</translation>
    </message>
    <message>
        <source>Format Bar</source>
        <translation>Leiste Format</translation>
    </message>
    <message>
        <source>Paragraph bar</source>
        <translation>Leiste Absatz</translation>
    </message>
    <message>
        <source>HTML Bar</source>
        <translation>Leiste HTML</translation>
    </message>
    <message>
        <source>Save|Saves the document and goes on editing</source>
        <translation>Speichern|Speichert das Dokument, ohne das Bearbeiten zu beenden</translation>
    </message>
</context>
<context>
    <name>EditorBridge</name>
    <message>
        <source>The editor did not answer in time (%1). Nothing was changed; please try again.</source>
        <translation>Der Editor hat nicht rechtzeitig geantwortet (%1). Es wurde nichts geändert; bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The editor&apos;s page failed.</source>
        <translation>Die Seite des Editors ist ausgefallen.</translation>
    </message>
</context>
<context>
    <name>FindDialog</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find what:</source>
        <translation>Suchen nach:</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Whole word</source>
        <translation>Ganzes Wort</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Aufwärts</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Abwärts</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>The search text was not found.</source>
        <translation>Der Suchtext wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>FontDialog</name>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Unterstrichen</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Schrift:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>(unchanged)</source>
        <translation>(unverändert)</translation>
    </message>
</context>
<context>
    <name>HtmlDocumentFile</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>File Not found.</source>
        <translation>Datei nicht gefunden.</translation>
    </message>
    <message>
        <source>Only supporting HTML documents currently.</source>
        <translation>Derzeit werden nur HTML-Dokumente unterstützt.</translation>
    </message>
</context>
<context>
    <name>HtmlEditView</name>
    <message>
        <source>The editor&apos;s page gave no document.</source>
        <translation>Die Seite des Editors hat kein Dokument geliefert.</translation>
    </message>
    <message>
        <source>File Not found.</source>
        <translation>Datei nicht gefunden.</translation>
    </message>
    <message>
        <source>Cannot load %1.</source>
        <translation>%1 kann nicht geladen werden.</translation>
    </message>
    <message>
        <source>The document did not finish loading within %1 seconds.</source>
        <translation>Das Dokument wurde nicht innerhalb von %1 Sekunden fertig geladen.</translation>
    </message>
    <message>
        <source>The document could not be printed.</source>
        <translation>Das Dokument konnte nicht gedruckt werden.</translation>
    </message>
    <message>
        <source>(no suggestions)</source>
        <translation>(keine Vorschläge)</translation>
    </message>
    <message>
        <source>Ignore All</source>
        <translation>Alle ignorieren</translation>
    </message>
    <message>
        <source>Add to Dictionary</source>
        <translation>Zum Wörterbuch hinzufügen</translation>
    </message>
</context>
<context>
    <name>HtmlEditorDialog</name>
    <message>
        <source>Blog Post - </source>
        <translation>Blogbeitrag - </translation>
    </message>
    <message>
        <source>HTML Editor</source>
        <translation>HTML-Editor</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>None selected</source>
        <translation>Nichts ausgewählt</translation>
    </message>
    <message>
        <source>WYSIWYG</source>
        <translation>WYSIWYG</translation>
    </message>
    <message>
        <source>HTML Source</source>
        <translation>HTML-Quelltext</translation>
    </message>
    <message>
        <source>Publish Properties</source>
        <translation>Veröffentlichungsangaben</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Font Name</source>
        <translation>Schriftart</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Schriftfarbe</translation>
    </message>
    <message>
        <source>Custom colour</source>
        <translation>Eigene Farbe</translation>
    </message>
    <message>
        <source>this document</source>
        <translation>dieses Dokument</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>Save changes to %1?</source>
        <translation>Änderungen an %1 speichern?</translation>
    </message>
    <message>
        <source>Your changes will be lost if you don&apos;t save them.</source>
        <translation>Ihre Änderungen gehen verloren, wenn Sie sie nicht speichern.</translation>
    </message>
    <message>
        <source>HTML Editor - </source>
        <translation>HTML-Editor - </translation>
    </message>
    <message>
        <source>Save and Close</source>
        <translation>Speichern und schließen</translation>
    </message>
    <message>
        <source>Publish Content - </source>
        <translation>Inhalt veröffentlichen - </translation>
    </message>
    <message>
        <source>Save as Draft</source>
        <translation>Als Entwurf speichern</translation>
    </message>
    <message>
        <source>Save to Library</source>
        <translation>In der Bibliothek speichern</translation>
    </message>
    <message>
        <source>Words: %1   Characters: %2</source>
        <translation>Wörter: %1   Zeichen: %2</translation>
    </message>
    <message>
        <source>HTML Files (*.htm;*.html)</source>
        <translation>HTML-Dateien (*.htm;*.html)</translation>
    </message>
    <message>
        <source>RTF Files (*.rtf)</source>
        <translation>RTF-Dateien (*.rtf)</translation>
    </message>
    <message>
        <source>Load From File</source>
        <translation>Aus Datei laden</translation>
    </message>
    <message>
        <source>Save To File</source>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <source>Save as RTF</source>
        <translation>Als RTF speichern</translation>
    </message>
    <message>
        <source>Insert Table</source>
        <translation>Tabelle einfügen</translation>
    </message>
    <message>
        <source>Content is Empty.  Nothing to Publish.</source>
        <translation>Der Inhalt ist leer. Es gibt nichts zu veröffentlichen.</translation>
    </message>
    <message>
        <source>Blog Title</source>
        <translation>Titel des Beitrags</translation>
    </message>
    <message>
        <source>Please provide title for this post :</source>
        <translation>Bitte geben Sie einen Titel für diesen Beitrag an:</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
</context>
<context>
    <name>ImageDialog</name>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>http://... or a picture file</source>
        <translation>http://... oder eine Bilddatei</translation>
    </message>
    <message>
        <source>From File...</source>
        <translation>Aus Datei...</translation>
    </message>
    <message>
        <source>What the picture shows, for readers who cannot see it</source>
        <translation>Was das Bild zeigt, für Leser, die es nicht sehen können</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keiner)</translation>
    </message>
    <message>
        <source>(own)</source>
        <translation>(eigene)</translation>
    </message>
    <message>
        <source>Keep proportions</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>Picture source:</source>
        <translation>Bildquelle:</translation>
    </message>
    <message>
        <source>Alternate text:</source>
        <translation>Alternativtext:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Größe:</translation>
    </message>
    <message>
        <source>Alignment:</source>
        <translation>Ausrichtung:</translation>
    </message>
    <message>
        <source>Border:</source>
        <translation>Rahmen:</translation>
    </message>
</context>
<context>
    <name>ItemCategoriesDialog</name>
    <message>
        <source>Item Categories</source>
        <translation>Kategorien des Elements</translation>
    </message>
    <message>
        <source>New Category</source>
        <translation>Neue Kategorie</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Please enter a Name for the new Category.</source>
        <translation>Bitte geben Sie einen Namen für die neue Kategorie ein.</translation>
    </message>
    <message>
        <source>Please select a unique Category Name.</source>
        <translation>Bitte wählen Sie einen Kategorienamen, den es noch nicht gibt.</translation>
    </message>
</context>
<context>
    <name>ItemCommands</name>
    <message>
        <source>“%1” was deleted while it was open in the editor; the edited text was not saved.</source>
        <translation>„%1“ wurde gelöscht, während es im Editor geöffnet war; der bearbeitete Text wurde nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>ItemPropertiesDialog</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>None Selected</source>
        <translation>Nichts ausgewählt</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Item URL</source>
        <translation>Element-URL</translation>
    </message>
    <message>
        <source>Link to the image (&lt;A...)</source>
        <translation>Auf das Bild verlinken (&lt;A...)</translation>
    </message>
    <message>
        <source>Source URL</source>
        <translation>Quell-URL</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Schlüsselwörter</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <source>Last Modified</source>
        <translation>Zuletzt geändert</translation>
    </message>
    <message>
        <source>Auto Refresh Preview</source>
        <translation>Vorschau automatisch aktualisieren</translation>
    </message>
    <message>
        <source>Item Properties</source>
        <translation>Elementeigenschaften</translation>
    </message>
</context>
<context>
    <name>JobProgressBar</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
</context>
<context>
    <name>LibraryPane</name>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>New HTML Item</source>
        <translation>Neues HTML-Element</translation>
    </message>
    <message>
        <source>Add Root Folder</source>
        <translation>Ordner auf oberster Ebene hinzufügen</translation>
    </message>
    <message>
        <source>Add Sub Folder</source>
        <translation>Unterordner hinzufügen</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Bearbeiten...</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Eigenschaften...</translation>
    </message>
    <message>
        <source>Expand All</source>
        <translation>Alle aufklappen</translation>
    </message>
    <message>
        <source>Collapse All</source>
        <translation>Alle zuklappen</translation>
    </message>
    <message>
        <source>Expand Branch</source>
        <translation>Zweig aufklappen</translation>
    </message>
    <message>
        <source>Collapse Branch</source>
        <translation>Zweig zuklappen</translation>
    </message>
    <message>
        <source>Show Preview</source>
        <translation>Vorschau anzeigen</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Tree</source>
        <translation>Baum</translation>
    </message>
    <message>
        <source>&amp;Library</source>
        <translation>&amp;Bibliothek</translation>
    </message>
    <message>
        <source>Library Bar</source>
        <translation>Leiste Bibliothek</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>New Link...</source>
        <translation>Neuer Link...</translation>
    </message>
    <message>
        <source>Delete the folder “%1” and everything in it?</source>
        <translation>Den Ordner „%1“ und alles darin löschen?</translation>
    </message>
    <message>
        <source>Delete “%1”?</source>
        <translation>„%1“ löschen?</translation>
    </message>
    <message>
        <source>Delete “%1”</source>
        <translation>„%1“ löschen</translation>
    </message>
    <message>
        <source>Move “%1”</source>
        <translation>„%1“ verschieben</translation>
    </message>
    <message>
        <source>The clipboard holds nothing that can become an item.</source>
        <translation>Die Zwischenablage enthält nichts, woraus ein Element werden kann.</translation>
    </message>
</context>
<context>
    <name>LinkDialog</name>
    <message>
        <source>Hyperlink</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Target:</source>
        <translation>Ziel:</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Marlet cannot open its database.

%1

The database file is:
%2

It has been left as it is. Marlet can move it aside (it stays beside the new one, renamed) and start with a fresh, empty database; or quit, so that you can restore a copy first.</source>
        <translation>Marlet kann seine Datenbank nicht öffnen.

%1

Die Datenbankdatei ist:
%2

Sie wurde unverändert gelassen. Marlet kann sie beiseiteschieben (sie bleibt umbenannt neben der neuen liegen) und mit einer neuen, leeren Datenbank starten; oder Marlet beendet sich, damit Sie zuerst eine Sicherungskopie zurückspielen können.</translation>
    </message>
    <message>
        <source>Start with a Fresh Database</source>
        <translation>Mit neuer Datenbank starten</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Configure Marlet...</source>
        <translation>Marlet einrichten...</translation>
    </message>
    <message>
        <source>Edit Publishers...</source>
        <translation>Veröffentlichungsziele bearbeiten...</translation>
    </message>
    <message>
        <source>Upload File...</source>
        <translation>Datei hochladen...</translation>
    </message>
    <message>
        <source>Preview Window</source>
        <translation>Vorschaufenster</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>Configure Marlet</source>
        <translation>Marlet einrichten</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Library Explorer</source>
        <translation>Bibliotheks-Explorer</translation>
    </message>
    <message>
        <source>Blog Manager</source>
        <translation>Blog-Verwaltung</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Publish</source>
        <translation>&amp;Veröffentlichen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>New &amp;Link...</source>
        <translation>Neuer &amp;Link...</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>B&amp;earbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
</context>
<context>
    <name>MemoPopupEdit</name>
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
    <name>NewDeleteDialog</name>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>NewItem</name>
    <message>
        <source>New HTML Item</source>
        <translation>Neues HTML-Element</translation>
    </message>
</context>
<context>
    <name>NewLinkDialog</name>
    <message>
        <source>New Link</source>
        <translation>Neuer Link</translation>
    </message>
    <message>
        <source>Taken from the address when left empty</source>
        <translation>Wird aus der Adresse übernommen, wenn leer</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>A&amp;dresse:</translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;Titel:</translation>
    </message>
    <message>
        <source>This is not an address.</source>
        <translation>Das ist keine Adresse.</translation>
    </message>
</context>
<context>
    <name>PaneBox</name>
    <message>
        <source>Preview Lines</source>
        <translation>Vorschauzeilen</translation>
    </message>
</context>
<context>
    <name>PictureTextsBox</name>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>This blog takes no uploaded pictures. Give the address of each picture on the web, or leave it out of the post.</source>
        <translation>Dieser Blog nimmt keine hochgeladenen Bilder an. Geben Sie für jedes Bild seine Adresse im Web an, oder lassen Sie es im Beitrag weg.</translation>
    </message>
    <message>
        <source>what the picture shows</source>
        <translation>was das Bild zeigt</translation>
    </message>
    <message>
        <source>No text</source>
        <translation>Kein Text</translation>
    </message>
    <message>
        <source>For a picture that only decorates: readers of the text miss nothing without it.</source>
        <translation>Für ein rein schmückendes Bild: Wer den Text liest, verpasst ohne es nichts.</translation>
    </message>
    <message>
        <source>https://... where the picture is on the web</source>
        <translation>https://... wo das Bild im Web liegt</translation>
    </message>
    <message>
        <source>Leave out</source>
        <translation>Weglassen</translation>
    </message>
</context>
<context>
    <name>PreviewController</name>
    <message>
        <source>Quick Info</source>
        <translation>Kurzinfo</translation>
    </message>
</context>
<context>
    <name>PublishPanel</name>
    <message>
        <source>comma-separated</source>
        <translation>durch Kommas getrennt</translation>
    </message>
    <message>
        <source>Tags</source>
        <translation>Schlagwörter</translation>
    </message>
    <message>
        <source>Excerpt</source>
        <translation>Auszug</translation>
    </message>
    <message>
        <source>from the title</source>
        <translation>aus dem Titel</translation>
    </message>
    <message>
        <source>Slug</source>
        <translation>Slug</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Festlegen</translation>
    </message>
    <message>
        <source>An earlier date back-dates the post; a later one schedules it.</source>
        <translation>Ein früheres Datum datiert den Beitrag zurück, ein späteres plant ihn ein.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keiner)</translation>
    </message>
    <message>
        <source>Featured image</source>
        <translation>Beitragsbild</translation>
    </message>
    <message>
        <source>what the picture shows</source>
        <translation>was das Bild zeigt</translation>
    </message>
    <message>
        <source>Its alt text</source>
        <translation>Sein Alternativtext</translation>
    </message>
    <message>
        <source>New category...</source>
        <translation>Neue Kategorie...</translation>
    </message>
    <message>
        <source>Save Draft to Blog</source>
        <translation>Entwurf im Blog speichern</translation>
    </message>
    <message>
        <source>Editing published post %1</source>
        <translation>Veröffentlichter Beitrag %1 wird bearbeitet</translation>
    </message>
    <message>
        <source>Publishing...</source>
        <translation>Wird veröffentlicht...</translation>
    </message>
    <message>
        <source>Updating...</source>
        <translation>Wird aktualisiert...</translation>
    </message>
    <message>
        <source>Post %1 updated.</source>
        <translation>Beitrag %1 aktualisiert.</translation>
    </message>
    <message>
        <source>Draft %1 updated on the blog.</source>
        <translation>Entwurf %1 im Blog aktualisiert.</translation>
    </message>
    <message>
        <source>Draft saved to the blog as PostID %1.</source>
        <translation>Entwurf im Blog als Beitrags-ID %1 gespeichert.</translation>
    </message>
    <message>
        <source>New Category</source>
        <translation>Neue Kategorie</translation>
    </message>
    <message>
        <source>Name of the new category:</source>
        <translation>Name der neuen Kategorie:</translation>
    </message>
    <message>
        <source>Adding the category...</source>
        <translation>Kategorie wird angelegt...</translation>
    </message>
    <message>
        <source>Loading categories...</source>
        <translation>Kategorien werden geladen...</translation>
    </message>
    <message>
        <source>Publish Draft</source>
        <translation>Entwurf veröffentlichen</translation>
    </message>
    <message>
        <source>Sends the text and makes the draft public on the blog.</source>
        <translation>Sendet den Text und macht den Entwurf im Blog öffentlich.</translation>
    </message>
    <message>
        <source>Editing draft %1 (Update keeps it a draft)</source>
        <translation>Entwurf %1 wird bearbeitet („Aktualisieren“ belässt ihn als Entwurf)</translation>
    </message>
    <message>
        <source>Editing post %1, scheduled</source>
        <translation>Geplanter Beitrag %1 wird bearbeitet</translation>
    </message>
    <message>
        <source>Editing post %1, pending review</source>
        <translation>Beitrag %1 wird bearbeitet, wartet auf Prüfung</translation>
    </message>
    <message>
        <source>Editing private post %1</source>
        <translation>Privater Beitrag %1 wird bearbeitet</translation>
    </message>
    <message>
        <source>Before the post goes out, Publish Properties needs a word about these pictures: %1.

Describe each for readers who cannot see it (or tick &quot;No text&quot; for one that only decorates)%2, then send again.</source>
        <translation>Bevor der Beitrag hinausgeht, fehlen in den Veröffentlichungsangaben noch Angaben zu diesen Bildern: %1.

Beschreiben Sie jedes für Leser, die es nicht sehen können (oder kreuzen Sie bei einem rein schmückenden Bild „Kein Text“ an)%2, und senden Sie dann erneut.</translation>
    </message>
    <message>
        <source>; this blog takes no uploads: give each local picture&apos;s address on the web or leave it out</source>
        <translation>; dieser Blog nimmt keine hochgeladenen Dateien an: Geben Sie für jedes lokale Bild seine Adresse im Web an oder lassen Sie es weg</translation>
    </message>
    <message>
        <source>Publishing the draft...</source>
        <translation>Entwurf wird veröffentlicht...</translation>
    </message>
    <message>
        <source>Draft %1 published.</source>
        <translation>Entwurf %1 veröffentlicht.</translation>
    </message>
    <message>
        <source>The update was cancelled, but the blog may already hold the changes. Update again so that it surely holds what this window shows.</source>
        <translation>Die Aktualisierung wurde abgebrochen, doch der Blog enthält die Änderungen womöglich schon. Aktualisieren Sie erneut, damit er sicher enthält, was dieses Fenster zeigt.</translation>
    </message>
    <message>
        <source>Publishing was cancelled, but the blog may already hold the post. Looking for it among the blog&apos;s recent posts...</source>
        <translation>Das Veröffentlichen wurde abgebrochen, doch der Blog enthält den Beitrag womöglich schon. Er wird unter den neuesten Beiträgen des Blogs gesucht...</translation>
    </message>
    <message>
        <source>Publishing was cancelled, but the blog may already hold the post: look at the blog before publishing again.</source>
        <translation>Das Veröffentlichen wurde abgebrochen, doch der Blog enthält den Beitrag womöglich schon: Sehen Sie im Blog nach, bevor Sie erneut veröffentlichen.</translation>
    </message>
    <message>
        <source>Looking for the cancelled post...</source>
        <translation>Der abgebrochene Beitrag wird gesucht...</translation>
    </message>
    <message>
        <source>Publishing was cancelled. The blog&apos;s recent posts hold no post titled &quot;%1&quot;: publishing again makes one post.</source>
        <translation>Das Veröffentlichen wurde abgebrochen. Unter den neuesten Beiträgen des Blogs ist keiner mit dem Titel „%1“: Erneutes Veröffentlichen ergibt genau einen Beitrag.</translation>
    </message>
    <message>
        <source>no date given</source>
        <translation>ohne Datum</translation>
    </message>
    <message>
        <source>Publishing was cancelled, but the blog holds post %1 titled &quot;%2&quot; (%3).</source>
        <translation>Das Veröffentlichen wurde abgebrochen, doch der Blog enthält den Beitrag %1 mit dem Titel „%2“ (%3).</translation>
    </message>
    <message>
        <source>Publishing was cancelled, but the blog holds a post titled &quot;%1&quot; (post %2, %3), probably the one just sent.

Update that post from now on instead of making a second one?</source>
        <translation>Das Veröffentlichen wurde abgebrochen, doch der Blog enthält einen Beitrag mit dem Titel „%1“ (Beitrag %2, %3), vermutlich den eben gesendeten.

Künftig diesen Beitrag aktualisieren, statt einen zweiten anzulegen?</translation>
    </message>
    <message>
        <source>Cancelled Publish</source>
        <translation>Abgebrochene Veröffentlichung</translation>
    </message>
</context>
<context>
    <name>PublisherListDialog</name>
    <message>
        <source>Publishers</source>
        <translation>Veröffentlichungsziele</translation>
    </message>
    <message>
        <source>This is where you configure the destinations you want to publish to.</source>
        <translation>Hier richten Sie die Ziele ein, in denen Sie veröffentlichen möchten.</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Confirm deletion of Publisher.</source>
        <translation>Das Veröffentlichungsziel wirklich löschen?</translation>
    </message>
</context>
<context>
    <name>PublisherWizard</name>
    <message>
        <source>Publisher Wizard</source>
        <translation>Assistent für Veröffentlichungsziele</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertigstellen</translation>
    </message>
    <message>
        <source>&lt; Previous</source>
        <translation>&lt; Zurück</translation>
    </message>
    <message>
        <source>Next &gt;</source>
        <translation>Weiter &gt;</translation>
    </message>
    <message>
        <source>Auto Configure</source>
        <translation>Automatisch einrichten</translation>
    </message>
    <message>
        <source>Enter the URL that you use to view your Blog in a web browser, then click &quot;Next&quot;.</source>
        <translation>Geben Sie die Adresse ein, unter der Sie Ihren Blog im Webbrowser ansehen, und klicken Sie dann auf „Weiter“.</translation>
    </message>
    <message>
        <source>Test...</source>
        <translation>Testen...</translation>
    </message>
    <message>
        <source>Manual Setup</source>
        <translation>Manuell einrichten</translation>
    </message>
    <message>
        <source>Select your Blog Server Type.</source>
        <translation>Wählen Sie die Art Ihres Blog-Servers.</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>EndPoint</source>
        <translation>Endpunkt</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <source>Enter the UserName and Password that you use to log in to the web interface for your blog server.</source>
        <translation>Geben Sie den Benutzernamen und das Passwort ein, mit denen Sie sich an der Weboberfläche Ihres Blog-Servers anmelden.</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Select Blog</source>
        <translation>Blog auswählen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Setup Complete</source>
        <translation>Einrichtung abgeschlossen</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Admin URL</source>
        <translation>Admin-URL</translation>
    </message>
    <message>
        <source>Reading your blogs...</source>
        <translation>Ihre Blogs werden gelesen...</translation>
    </message>
    <message>
        <source>Proceed to Login.</source>
        <translation>Weiter zur Anmeldung.</translation>
    </message>
    <message>
        <source>Configure Host and EndPoint </source>
        <translation>Richten Sie Host und Endpunkt ein, </translation>
    </message>
    <message>
        <source>before proceeding to Login.</source>
        <translation>bevor Sie zur Anmeldung weitergehen.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Looking for the blog&apos;s interface...</source>
        <translation>Die Schnittstelle des Blogs wird gesucht...</translation>
    </message>
    <message>
        <source>Unable to discover Blog information.</source>
        <translation>Die Angaben zum Blog konnten nicht ermittelt werden.</translation>
    </message>
    <message>
        <source>Proceed to Manual Setup.</source>
        <translation>Weiter zur manuellen Einrichtung.</translation>
    </message>
    <message>
        <source>Success.</source>
        <translation>Erfolgreich.</translation>
    </message>
    <message>
        <source>Blog server found at </source>
        <translation>Blog-Server gefunden unter </translation>
    </message>
    <message>
        <source>Using </source>
        <translation>Verwendet: </translation>
    </message>
    <message>
        <source>Logging in...</source>
        <translation>Anmeldung läuft...</translation>
    </message>
    <message>
        <source>Login Success.</source>
        <translation>Anmeldung erfolgreich.</translation>
    </message>
    <message>
        <source>Unable to Login.</source>
        <translation>Anmeldung nicht möglich.</translation>
    </message>
    <message>
        <source>Example: http://www.example.org/myblog/ or, for a static site, its folder</source>
        <translation>Beispiel: http://www.example.org/myblog/ oder, bei einer statischen Website, ihr Ordner</translation>
    </message>
    <message>
        <source>Site Folder...</source>
        <translation>Website-Ordner...</translation>
    </message>
    <message>
        <source>The static site&apos;s folder</source>
        <translation>Der Ordner der statischen Website</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Client ID</source>
        <translation>Client-ID</translation>
    </message>
    <message>
        <source>Client secret</source>
        <translation>Clientschlüssel</translation>
    </message>
    <message>
        <source>Blogger lets only registered programs sign in. Create an OAuth client of the type &quot;Desktop app&quot; in the Google Cloud console (APIs &amp; Services, Credentials), enable the Blogger API for its project, and enter its client ID and secret here.</source>
        <translation>Blogger lässt nur registrierte Programme zur Anmeldung zu. Legen Sie in der Google Cloud Console einen OAuth-Client vom Typ „Desktop-App“ an (APIs &amp; Dienste, Anmeldedaten), aktivieren Sie die Blogger API für dessen Projekt und geben Sie hier seine Client-ID und seinen Clientschlüssel ein.</translation>
    </message>
    <message>
        <source>Sign in with the browser</source>
        <translation>Im Browser anmelden</translation>
    </message>
    <message>
        <source>Cancel Sign-in</source>
        <translation>Anmeldung abbrechen</translation>
    </message>
    <message>
        <source>The sign-in was cancelled.</source>
        <translation>Die Anmeldung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Static Site</source>
        <translation>Statische Website</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Another generator</source>
        <translation>Anderer Generator</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>Generator</translation>
    </message>
    <message>
        <source>Posts folder</source>
        <translation>Beitragsordner</translation>
    </message>
    <message>
        <source>none: drafts are marked in the front matter</source>
        <translation>keiner: Entwürfe sind im Front Matter gekennzeichnet</translation>
    </message>
    <message>
        <source>Drafts folder</source>
        <translation>Entwurfsordner</translation>
    </message>
    <message>
        <source>YAML (---)</source>
        <translation>YAML (---)</translation>
    </message>
    <message>
        <source>TOML (+++)</source>
        <translation>TOML (+++)</translation>
    </message>
    <message>
        <source>Front matter</source>
        <translation>Front Matter</translation>
    </message>
    <message>
        <source>optional, for example: hugo</source>
        <translation>optional, zum Beispiel: hugo</translation>
    </message>
    <message>
        <source>Build command</source>
        <translation>Build-Befehl</translation>
    </message>
    <message>
        <source>Looking for WordPress&apos;s REST interface</source>
        <translation>Die REST-Schnittstelle von WordPress wird gesucht</translation>
    </message>
    <message>
        <source>Looking for Blogger, Ghost and Micropub</source>
        <translation>Blogger, Ghost und Micropub werden gesucht</translation>
    </message>
    <message>
        <source>WordPress REST API (application password), at %1</source>
        <translation>WordPress-REST-API (Anwendungspasswort), unter %1</translation>
    </message>
    <message>
        <source>XML-RPC (%1), at %2</source>
        <translation>XML-RPC (%1), unter %2</translation>
    </message>
    <message>
        <source>blocked: %1</source>
        <translation>gesperrt: %1</translation>
    </message>
    <message>
        <source>Blogger API (sign-in in the browser)</source>
        <translation>Blogger-API (Anmeldung im Browser)</translation>
    </message>
    <message>
        <source>Ghost Admin API (Admin API key), &quot;%1&quot;</source>
        <translation>Ghost-Admin-API (Admin-API-Schlüssel), „%1“</translation>
    </message>
    <message>
        <source>Micropub (IndieAuth sign-in in the browser), at %1</source>
        <translation>Micropub (IndieAuth-Anmeldung im Browser), unter %1</translation>
    </message>
    <message>
        <source>Marlet can reach this blog in the ways listed below, the one it suggests chosen. Choose one and click &quot;Next&quot;.</source>
        <translation>Marlet kann diesen Blog auf den unten aufgeführten Wegen erreichen; der empfohlene ist ausgewählt. Wählen Sie einen aus und klicken Sie auf „Weiter“.</translation>
    </message>
    <message>
        <source>Sign in with the browser: WordPress asks you to approve Marlet and hands it an application password. Or create an application password in your profile on the blog and paste it here with your user name.</source>
        <translation>Melden Sie sich im Browser an: WordPress bittet Sie, Marlet zu genehmigen, und übergibt ihm ein Anwendungspasswort. Oder legen Sie in Ihrem Profil im Blog ein Anwendungspasswort an und fügen Sie es hier zusammen mit Ihrem Benutzernamen ein.</translation>
    </message>
    <message>
        <source>Paste the Admin API key of a custom integration (Ghost Admin, Settings, Integrations). It looks like id:secret and is kept in the keyring.</source>
        <translation>Fügen Sie den Admin-API-Schlüssel einer eigenen Integration ein (in Ghost Admin unter Settings, Integrations). Er hat die Form id:secret und wird im Schlüsselbund aufbewahrt.</translation>
    </message>
    <message>
        <source>Sign in with your Google account in the browser; Marlet keeps the sign-in in the keyring.</source>
        <translation>Melden Sie sich im Browser mit Ihrem Google-Konto an; Marlet bewahrt die Anmeldung im Schlüsselbund auf.</translation>
    </message>
    <message>
        <source>Sign in with your site&apos;s address in the browser (IndieAuth); Marlet keeps the sign-in in the keyring.</source>
        <translation>Melden Sie sich im Browser mit der Adresse Ihrer Website an (IndieAuth); Marlet bewahrt die Anmeldung im Schlüsselbund auf.</translation>
    </message>
    <message>
        <source>Admin API key</source>
        <translation>Admin-API-Schlüssel</translation>
    </message>
    <message>
        <source>Application password</source>
        <translation>Anwendungspasswort</translation>
    </message>
    <message>
        <source>Signed in.</source>
        <translation>Angemeldet.</translation>
    </message>
    <message>
        <source>Approve Marlet in the browser window; the password comes back by itself. If no browser opened, open this address:
%1</source>
        <translation>Genehmigen Sie Marlet im Browserfenster; das Passwort kommt dann von selbst zurück. Falls sich kein Browser geöffnet hat, öffnen Sie diese Adresse:
%1</translation>
    </message>
    <message>
        <source>Preparing the sign-in...</source>
        <translation>Anmeldung wird vorbereitet...</translation>
    </message>
    <message>
        <source>Sign in in the browser window. If no browser opened, open this address:
%1</source>
        <translation>Melden Sie sich im Browserfenster an. Falls sich kein Browser geöffnet hat, öffnen Sie diese Adresse:
%1</translation>
    </message>
    <message>
        <source>Signed in. Click &quot;Next&quot; to check the blog.</source>
        <translation>Angemeldet. Klicken Sie auf „Weiter“, um den Blog zu prüfen.</translation>
    </message>
    <message>
        <source>WordPress gave no application password (the approval was refused). Sign in again, or paste a password.</source>
        <translation>WordPress hat kein Anwendungspasswort geliefert (die Genehmigung wurde verweigert). Melden Sie sich erneut an oder fügen Sie ein Passwort ein.</translation>
    </message>
    <message>
        <source>WordPress approved Marlet for %1. Click &quot;Next&quot; to check the sign-in.</source>
        <translation>WordPress hat Marlet für %1 genehmigt. Klicken Sie auf „Weiter“, um die Anmeldung zu prüfen.</translation>
    </message>
    <message>
        <source>A Hugo site: posts go to %1.</source>
        <translation>Eine Hugo-Website: Beiträge kommen nach %1.</translation>
    </message>
    <message>
        <source>A Jekyll site: posts go to %1.</source>
        <translation>Eine Jekyll-Website: Beiträge kommen nach %1.</translation>
    </message>
    <message>
        <source>No generator was recognised: choose the posts folder and the front matter format.</source>
        <translation>Es wurde kein Generator erkannt: Wählen Sie den Beitragsordner und das Format des Front Matter.</translation>
    </message>
    <message>
        <source>Paste the Admin API key first.</source>
        <translation>Fügen Sie zuerst den Admin-API-Schlüssel ein.</translation>
    </message>
    <message>
        <source>Sign in with the browser or paste an application password first.</source>
        <translation>Melden Sie sich zuerst im Browser an oder fügen Sie ein Anwendungspasswort ein.</translation>
    </message>
    <message>
        <source>Enter your user name on the blog.</source>
        <translation>Geben Sie Ihren Benutzernamen im Blog ein.</translation>
    </message>
    <message>
        <source>Checking the sign-in...</source>
        <translation>Anmeldung wird geprüft...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&quot;%1&quot; was saved to the Library folder &quot;%2&quot;.</source>
        <translation>„%1“ wurde im Bibliotheksordner „%2“ gespeichert.</translation>
    </message>
</context>
<context>
    <name>SearchPage</name>
    <message>
        <source>Library</source>
        <translation>Bibliothek</translation>
    </message>
    <message>
        <source>WorkPad</source>
        <translation>WorkPad</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Felder</translation>
    </message>
    <message>
        <source>None selected</source>
        <translation>Nichts ausgewählt</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Alle anzeigen</translation>
    </message>
    <message>
        <source>Only the first %1 words were searched; %2 more were left out.</source>
        <translation>Nur nach den ersten %1 Wörtern wurde gesucht; %2 weitere wurden ausgelassen.</translation>
    </message>
</context>
<context>
    <name>SiteStepsBox</name>
    <message>
        <source>Site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Build the Site</source>
        <translation>Website erstellen</translation>
    </message>
    <message>
        <source>Commit and Push</source>
        <translation>Commit und Push</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Building the site...</source>
        <translation>Website wird erstellt...</translation>
    </message>
    <message>
        <source>Committing and pushing...</source>
        <translation>Commit und Push laufen...</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>Cancelled. The site&apos;s files are as the post left them.</source>
        <translation>Abgebrochen. Die Dateien der Website sind so, wie der Beitrag sie hinterlassen hat.</translation>
    </message>
</context>
<context>
    <name>SpellCheckDialog</name>
    <message>
        <source>Spell Check</source>
        <translation>Rechtschreibprüfung</translation>
    </message>
    <message>
        <source>Not in dictionary:</source>
        <translation>Nicht im Wörterbuch:</translation>
    </message>
    <message>
        <source>Change to:</source>
        <translation>Ändern in:</translation>
    </message>
    <message>
        <source>Suggestions:</source>
        <translation>Vorschläge:</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>&amp;Ignorieren</translation>
    </message>
    <message>
        <source>I&amp;gnore All</source>
        <translation>Alle i&amp;gnorieren</translation>
    </message>
    <message>
        <source>&amp;Change</source>
        <translation>&amp;Ändern</translation>
    </message>
    <message>
        <source>Change A&amp;ll</source>
        <translation>Alle ä&amp;ndern</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Repeated word:</source>
        <translation>Wiederholtes Wort:</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Two leading capitals:</source>
        <translation>Zwei Großbuchstaben am Anfang:</translation>
    </message>
    <message>
        <source>The spelling check is complete.</source>
        <translation>Die Rechtschreibprüfung ist abgeschlossen.</translation>
    </message>
</context>
<context>
    <name>SpellSetupDialog</name>
    <message>
        <source>Spell Setup</source>
        <translation>Rechtschreibung einrichten</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Ignore internet and e-mail addresses</source>
        <translation>Internet- und E-Mail-Adressen ignorieren</translation>
    </message>
    <message>
        <source>Ignore words in capitals</source>
        <translation>Wörter in Großbuchstaben ignorieren</translation>
    </message>
    <message>
        <source>Ignore quoted lines</source>
        <translation>Zitierte Zeilen ignorieren</translation>
    </message>
    <message>
        <source>Report repeated words</source>
        <translation>Wiederholte Wörter melden</translation>
    </message>
    <message>
        <source>Report words with two leading capitals</source>
        <translation>Wörter mit zwei Großbuchstaben am Anfang melden</translation>
    </message>
    <message>
        <source>Quoted lines start with:</source>
        <translation>Zitierte Zeilen beginnen mit:</translation>
    </message>
    <message>
        <source>Main dictionary:</source>
        <translation>Hauptwörterbuch:</translation>
    </message>
</context>
<context>
    <name>TableDialog</name>
    <message>
        <source>Table Properties</source>
        <translation>Tabelleneigenschaften</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Spalten</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Caption:</source>
        <translation>Beschriftung:</translation>
    </message>
    <message>
        <source>Cell spacing:</source>
        <translation>Zellenabstand:</translation>
    </message>
    <message>
        <source>Cell padding:</source>
        <translation>Zellenrand:</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Cell</source>
        <translation>Zelle</translation>
    </message>
    <message>
        <source>Vertical Alignment</source>
        <translation>Vertikale Ausrichtung</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Baseline</source>
        <translation>Grundlinie</translation>
    </message>
    <message>
        <source>No Wrap</source>
        <translation>Kein Umbruch</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>Border Color</source>
        <translation>Rahmenfarbe</translation>
    </message>
    <message>
        <source>BG Color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Background Picture</source>
        <translation>Hintergrundbild</translation>
    </message>
</context>
<context>
    <name>ThesaurusDialog</name>
    <message>
        <source>Thesaurus</source>
        <translation>Thesaurus</translation>
    </message>
    <message>
        <source>&amp;Look Up</source>
        <translation>&amp;Nachschlagen</translation>
    </message>
    <message>
        <source>Looked up:</source>
        <translation>Nachgeschlagen:</translation>
    </message>
    <message>
        <source>Meanings:</source>
        <translation>Bedeutungen:</translation>
    </message>
    <message>
        <source>Synonyms:</source>
        <translation>Synonyme:</translation>
    </message>
    <message>
        <source>Replace with:</source>
        <translation>Ersetzen durch:</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>(no meanings found)</source>
        <translation>(keine Bedeutungen gefunden)</translation>
    </message>
</context>
<context>
    <name>UploadDialog</name>
    <message>
        <source>Upload File</source>
        <translation>Datei hochladen</translation>
    </message>
    <message>
        <source>Configure Publishers...</source>
        <translation>Veröffentlichungsziele einrichten...</translation>
    </message>
    <message>
        <source>Publishers</source>
        <translation>Veröffentlichungsziele</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Local File</source>
        <translation>Lokale Datei</translation>
    </message>
    <message>
        <source>Remote File</source>
        <translation>Entfernte Datei</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Has been Copied to the clipboard.</source>
        <translation>wurde in die Zwischenablage kopiert.</translation>
    </message>
    <message>
        <source>Unable to locate local file.</source>
        <translation>Die lokale Datei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Uploading %1</source>
        <translation>%1 wird hochgeladen</translation>
    </message>
    <message>
        <source>File uploaded to</source>
        <translation>Datei hochgeladen nach</translation>
    </message>
    <message>
        <source>File Not uploaded.</source>
        <translation>Datei nicht hochgeladen.</translation>
    </message>
    <message>
        <source>Images (*.gif, *.jpg, *.png)</source>
        <translation>Bilder (*.gif, *.jpg, *.png)</translation>
    </message>
    <message>
        <source>Documents (*.pdf, *.doc, *.htm, *.html)</source>
        <translation>Dokumente (*.pdf, *.doc, *.htm, *.html)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>There is no room for the prepared picture in the temporary folder.</source>
        <translation>Im temporären Ordner ist kein Platz für das vorbereitete Bild.</translation>
    </message>
    <message>
        <source>Cannot write the prepared picture: %1</source>
        <translation>Das vorbereitete Bild kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>This blog takes no file uploads through its interface. Put the file on the web elsewhere and give its address, or leave it out.</source>
        <translation>Dieser Blog nimmt über seine Schnittstelle keine hochgeladenen Dateien an. Stellen Sie die Datei an anderer Stelle ins Web und geben Sie ihre Adresse an, oder lassen Sie sie weg.</translation>
    </message>
    <message>
        <source>Use an Address...</source>
        <translation>Adresse angeben...</translation>
    </message>
    <message>
        <source>Leave It Out</source>
        <translation>Weglassen</translation>
    </message>
    <message>
        <source>Use an Address</source>
        <translation>Adresse angeben</translation>
    </message>
    <message>
        <source>The address where the file is on the web:</source>
        <translation>Die Adresse, unter der die Datei im Web liegt:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a web address (http:// or https://).</source>
        <translation>„%1“ ist keine Webadresse (http:// oder https://).</translation>
    </message>
</context>
<context>
    <name>WorkPadPane</name>
    <message>
        <source>WorkPad</source>
        <translation>WorkPad</translation>
    </message>
    <message>
        <source>New HTML Item</source>
        <translation>Neues HTML-Element</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>Bearbeiten...</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Clear WorkPad</source>
        <translation>WorkPad leeren</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Eigenschaften...</translation>
    </message>
    <message>
        <source>Show Preview</source>
        <translation>Vorschau anzeigen</translation>
    </message>
    <message>
        <source>Publish...</source>
        <translation>Veröffentlichen...</translation>
    </message>
    <message>
        <source>Edit Styles...</source>
        <translation>Stile bearbeiten...</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Edit Styles</source>
        <translation>Stile bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Work Pad</source>
        <translation>&amp;WorkPad</translation>
    </message>
    <message>
        <source>Content Style</source>
        <translation>Inhaltsstil</translation>
    </message>
    <message>
        <source>WorkPad Bar</source>
        <translation>Leiste WorkPad</translation>
    </message>
    <message>
        <source>These dropped files could not be read and were moved to %1:
%2</source>
        <translation>Diese abgelegten Dateien konnten nicht gelesen werden und wurden nach %1 verschoben:
%2</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>New Link...</source>
        <translation>Neuer Link...</translation>
    </message>
    <message>
        <source>Delete “%1”</source>
        <translation>„%1“ löschen</translation>
    </message>
    <message>
        <source>The clipboard holds nothing that can become an item.</source>
        <translation>Die Zwischenablage enthält nichts, woraus ein Element werden kann.</translation>
    </message>
    <message>
        <source>Move “%1”</source>
        <translation>„%1“ verschieben</translation>
    </message>
</context>
</TS>
