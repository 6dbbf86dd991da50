<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sv_SE">
<context>
    <name>Errors</name>
    <message>
        <source>File not found</source>
        <translation>Filen hittades inte</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Ogiltigt filnamn</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>För många öppna filer</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Åtkomst till filen nekades</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Disken är full</translation>
    </message>
    <message>
        <source>Read beyond end of file</source>
        <translation>Läsning bortom filens slut</translation>
    </message>
    <message>
        <source>Invalid numeric input</source>
        <translation>Ogiltig numerisk inmatning</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>In- och utmatningsfel %1</translation>
    </message>
    <message>
        <source>Integer overflow</source>
        <translation>Heltalsspill</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Minnet räcker inte</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Okänt fel</translation>
    </message>
    <message>
        <source>A name holds a NUL byte, a line feed or a carriage return, which no path list line can carry.</source>
        <translation>Ett namn innehåller en NUL-byte, en radmatning eller en vagnretur, som ingen rad i sökvägslistan kan bära.</translation>
    </message>
    <message>
        <source>%1 is a folder, not a file: nothing is written to it.</source>
        <translation>%1 är en mapp, inte en vanlig fil: ingenting skrivs till den.</translation>
    </message>
    <message>
        <source>%1 is a FIFO, not a file: nothing is written to it.</source>
        <translation>%1 är en FIFO, inte en vanlig fil: ingenting skrivs till den.</translation>
    </message>
    <message>
        <source>%1 is a character device, not a file: nothing is written to it.</source>
        <translation>%1 är en teckenspecialfil, inte en vanlig fil: ingenting skrivs till den.</translation>
    </message>
    <message>
        <source>%1 is a block device, not a file: nothing is written to it.</source>
        <translation>%1 är en blockspecialfil, inte en vanlig fil: ingenting skrivs till den.</translation>
    </message>
    <message>
        <source>%1 is a socket, not a file: nothing is written to it.</source>
        <translation>%1 är ett uttag (socket), inte en vanlig fil: ingenting skrivs till den.</translation>
    </message>
    <message>
        <source>%1 is no regular file: nothing is written to it.</source>
        <translation>%1 är ingen vanlig fil: ingenting skrivs till den.</translation>
    </message>
    <message>
        <source>%1 is read-only: it is not replaced.</source>
        <translation>%1 är skrivskyddad: den ersätts inte.</translation>
    </message>
    <message>
        <source>File too long for a list file</source>
        <translation>Filen är för lång för en listfil</translation>
    </message>
    <message>
        <source>There is no ISO 9660 volume on it</source>
        <translation>Den har ingen ISO 9660-volym</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>%1 has no topic %2; this is the built-in help.</source>
        <translation>%1 har inget avsnitt %2; detta är den inbyggda hjälpen.</translation>
    </message>
    <message>
        <source>The help file %1 is missing; this is the built-in help.</source>
        <translation>Hjälpfilen %1 saknas; detta är den inbyggda hjälpen.</translation>
    </message>
    <message>
        <source>There is no help for this topic.</source>
        <translation>Det finns ingen hjälp för det här avsnittet.</translation>
    </message>
    <message>
        <source>Tolvane Help</source>
        <translation>Hjälp för Tolvane</translation>
    </message>
</context>
<context>
    <name>ImageRefusals</name>
    <message>
        <source>A file name holds a line break, which no path list line can carry.</source>
        <translation>Ett filnamn innehåller en radbrytning, vilket ingen rad i en sökvägslista kan rymma.</translation>
    </message>
    <message>
        <source>A folder name holds a line break, which no path list line can carry.</source>
        <translation>Ett mappnamn innehåller en radbrytning, vilket ingen rad i en sökvägslista kan rymma.</translation>
    </message>
    <message>
        <source>The plan holds nothing to write: neither tool makes an image of an empty path list.</source>
        <translation>Planen innehåller inget att skriva: inget av verktygen gör en skivavbild av en tom sökvägslista.</translation>
    </message>
    <message>
        <source>genisoimage cannot read a path list line for a file whose name ends in &quot;\&quot;.</source>
        <translation>genisoimage kan inte läsa en rad i sökvägslistan för en fil vars namn slutar på &quot;\&quot;.</translation>
    </message>
    <message>
        <source>genisoimage refuses a file name that is not UTF-8.</source>
        <translation>genisoimage godtar inte ett filnamn som inte är UTF-8.</translation>
    </message>
    <message>
        <source>genisoimage cannot read a path list line for a folder whose name ends in &quot;\&quot;.</source>
        <translation>genisoimage kan inte läsa en rad i sökvägslistan för en mapp vars namn slutar på &quot;\&quot;.</translation>
    </message>
    <message>
        <source>genisoimage refuses a folder name that is not UTF-8.</source>
        <translation>genisoimage godtar inte ett mappnamn som inte är UTF-8.</translation>
    </message>
    <message>
        <source>genisoimage takes folders at most 7 levels below the root of the image.</source>
        <translation>genisoimage godtar mappar på högst 7 nivåer under skivavbildens rot.</translation>
    </message>
    <message>
        <source>genisoimage refuses two names of one folder alike in their first 64 characters (the Joliet limit).</source>
        <translation>genisoimage godtar inte två namn i samma mapp som är lika i sina första 64 tecken (Joliets gräns).</translation>
    </message>
    <message>
        <source>genisoimage refuses a name with a character beyond UCS-2 (such as an emoji) that it has to compare with a similar name.</source>
        <translation>genisoimage godtar inte ett namn med ett tecken utanför UCS-2 (till exempel en emoji) som det måste jämföra med ett liknande namn.</translation>
    </message>
    <message>
        <source>xorriso cannot read a path list line longer than 4094 bytes.</source>
        <translation>xorriso kan inte läsa en rad i sökvägslistan som är längre än 4094 byte.</translation>
    </message>
    <message>
        <source>The long names in %1 make xorriso set aside more room than it writes, and it stops with &quot;tree end address mismatch&quot;.</source>
        <translation>De långa namnen i %1 får xorriso att avsätta mer utrymme än det skriver, och det avbryter med &quot;tree end address mismatch&quot;.</translation>
    </message>
    <message>
        <source>genisoimage cannot store a file of 4,294,967,295 bytes (4 GiB less 1 byte) or more.</source>
        <translation>genisoimage kan inte lagra en fil på 4 294 967 295 byte (4 GiB minus 1 byte) eller mer.</translation>
    </message>
    <message>
        <source>A name holds a NUL byte, which ends a path list line for both tools.</source>
        <translation>Ett namn innehåller en NUL-byte, som avslutar en rad i sökvägslistan för båda verktygen.</translation>
    </message>
    <message>
        <source>%1 is a broken link, which neither tool can read.</source>
        <translation>%1 är en trasig länk, som inget av verktygen kan läsa.</translation>
    </message>
    <message>
        <source>%1 cannot be read by this user: neither tool can put it on the disc.</source>
        <translation>%1 kan inte läsas av den här användaren: inget av verktygen kan lägga den på skivan.</translation>
    </message>
    <message>
        <source>%1 is not a regular file (a FIFO, socket or device node): neither tool can put its contents on the disc.</source>
        <translation>%1 är ingen vanlig fil (utan en FIFO, en socket eller en enhetsnod): inget av verktygen kan lägga dess innehåll på skivan.</translation>
    </message>
    <message>
        <source>%1 is planned at the disc&apos;s root, where the checksum list goes: rename it, or write the disc without checksums.</source>
        <translation>%1 är planerad i skivans rot, där listan med kontrollsummor ska ligga: byt namn på den, eller skriv skivan utan kontrollsummor.</translation>
    </message>
</context>
<context>
    <name>ListFileTypes</name>
    <message>
        <source>Tolvane file  ( *.TVL )</source>
        <translation>Tolvane-fil  ( *.TVL )</translation>
    </message>
    <message>
        <source>Text document      ( *.TXT )</source>
        <translation>Textdokument      ( *.TXT )</translation>
    </message>
    <message>
        <source>All files                   ( *.* )</source>
        <translation>Alla filer                  ( *.* )</translation>
    </message>
</context>
<context>
    <name>ListFiles</name>
    <message>
        <source>%1 has more than %2 lines: the lines after the first %2 were left out.</source>
        <translation>%1 har fler än %2 rader: raderna efter de första %2 utelämnades.</translation>
    </message>
</context>
<context>
    <name>Media</name>
    <message>
        <source>CD of the settings</source>
        <translation>CD enligt inställningarna</translation>
    </message>
    <message>
        <source>CD-R 80 min</source>
        <translation>CD-R 80 min</translation>
    </message>
    <message>
        <source>DVD-R</source>
        <translation>DVD-R</translation>
    </message>
    <message>
        <source>DVD+R</source>
        <translation>DVD+R</translation>
    </message>
    <message>
        <source>DVD-R DL</source>
        <translation>DVD-R DL</translation>
    </message>
    <message>
        <source>DVD+R DL</source>
        <translation>DVD+R DL</translation>
    </message>
    <message>
        <source>BD-R</source>
        <translation>BD-R</translation>
    </message>
    <message>
        <source>BD-R DL</source>
        <translation>BD-R DL</translation>
    </message>
    <message>
        <source>%1 is no drive: give a device such as /dev/sr0, or stdio: and a file&apos;s path.</source>
        <translation>%1 är ingen enhet: ange en enhet som /dev/sr0, eller stdio: och sökvägen till en fil.</translation>
    </message>
</context>
<context>
    <name>MessageDlg</name>
    <message>
        <source>Warning</source>
        <translation>Varning</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fel</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bekräfta</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nej</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
</context>
<context>
    <name>StatusTexts</name>
    <message>
        <source>Total selection :</source>
        <translation>Totalt urval:</translation>
    </message>
    <message>
        <source>No of 2048 b sectors :</source>
        <translation>Antal sektorer à 2048 b:</translation>
    </message>
    <message>
        <source>No of sectors left :</source>
        <translation>Antal sektorer kvar:</translation>
    </message>
    <message>
        <source>No of files :</source>
        <translation>Antal filer:</translation>
    </message>
    <message>
        <source>Total selection : %1 sect</source>
        <translation>Totalt urval: %1 sekt</translation>
    </message>
    <message>
        <source>No of 2048 b sectors  needed : %1</source>
        <translation>Antal sektorer à 2048 b som behövs: %1</translation>
    </message>
    <message>
        <source>No of sectors left : %1</source>
        <translation>Antal sektorer kvar: %1</translation>
    </message>
    <message>
        <source>No of files : %1</source>
        <translation>Antal filer: %1</translation>
    </message>
    <message>
        <source>Size on CD :</source>
        <translation>Storlek på CD:</translation>
    </message>
    <message>
        <source>No of sectors :</source>
        <translation>Antal sektorer:</translation>
    </message>
    <message>
        <source>Sectors left :</source>
        <translation>Sektorer kvar:</translation>
    </message>
    <message>
        <source>No of directories :</source>
        <translation>Antal mappar:</translation>
    </message>
    <message>
        <source>Size on CD : %1 b</source>
        <translation>Storlek på CD: %1 b</translation>
    </message>
    <message>
        <source>No of sectors : %1</source>
        <translation>Antal sektorer: %1</translation>
    </message>
    <message>
        <source>Sectors left : %1</source>
        <translation>Sektorer kvar: %1</translation>
    </message>
    <message>
        <source>No of directories : %1</source>
        <translation>Antal mappar: %1</translation>
    </message>
    <message>
        <source>Tolvane will accept %1 more directories</source>
        <translation>Tolvane kan ta emot %1 mappar till</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>The window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set.</source>
        <translation>Fönstret behöver en skärm, och varken DISPLAY eller WAYLAND_DISPLAY är satt.</translation>
    </message>
    <message>
        <source>The window needs a display, and none can be opened (%1).</source>
        <translation>Fönstret behöver en skärm, och ingen kan öppnas (%1).</translation>
    </message>
    <message>
        <source>The command line works without one: see &quot;tolvane --help&quot;.</source>
        <translation>Kommandoraden fungerar utan skärm: se &quot;tolvane --help&quot;.</translation>
    </message>
</context>
<context>
    <name>tolvane::CommandLine</name>
    <message>
        <source>Try &quot;tolvane --help&quot;.</source>
        <translation>Prova &quot;tolvane --help&quot;.</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>%1 could not be read and counts as empty.</source>
        <translation>%1 kunde inte läsas och räknas som tom.</translation>
    </message>
    <message>
        <source>No tool can write this plan; no path list was written.</source>
        <translation>Inget verktyg kan skriva den här planen; ingen sökvägslista skrevs.</translation>
    </message>
    <message>
        <source>%1: left by an earlier split over more discs under this name; removed.</source>
        <translation>%1: lämnad av en tidigare uppdelning på fler skivor med samma namn; borttagen.</translation>
    </message>
    <message>
        <source>%1 needs %2 sectors, more than the medium holds (%3): it is left out.</source>
        <translation>%1 behöver %2 sektorer, mer än mediet rymmer (%3): mappen utelämnas.</translation>
    </message>
    <message>
        <source>%1 is left out: %2</source>
        <translation>%1 utelämnas: %2</translation>
    </message>
    <message>
        <source>Plans what goes onto a recordable disc. Without an option it opens its window; with one it works on a saved list (LIST: a list file&apos;s path) and writes plain text, one fact a line, its fields parted by a tab.</source>
        <translation>Planerar vad som ska skrivas på en inspelningsbar skiva. Utan flagga öppnas fönstret; med en flagga arbetar programmet med en sparad lista (LISTA: en listfils sökväg) och skriver vanlig text, ett faktum per rad, med fälten åtskilda av tabbtecken.</translation>
    </message>
    <message>
        <source>Shows this help.</source>
        <translation>Visar den här hjälpen.</translation>
    </message>
    <message>
        <source>Shows the program&apos;s version.</source>
        <translation>Visar programmets version.</translation>
    </message>
    <message>
        <source>Prints the image size of the list&apos;s plan in sectors for each tool (genisoimage, xorriso), or &quot;refused&quot; and why; with --medium also its capacity and the sectors left.</source>
        <translation>Skriver ut storleken på skivavbilden av listans plan i sektorer för varje verktyg (genisoimage, xorriso), eller &quot;refused&quot; och varför; med --medium även mediets kapacitet och sektorerna som blir kvar.</translation>
    </message>
    <message>
        <source>LIST</source>
        <translation>LISTA</translation>
    </message>
    <message>
        <source>Writes the list&apos;s plan as a path list to --output.</source>
        <translation>Skriver listans plan som en sökvägslista till --output.</translation>
    </message>
    <message>
        <source>Divides the list&apos;s folders over the fewest discs of --medium it finds, writes NAME-1.TVL and on beside the --output NAME (removing the later ones an earlier split over more discs left there), and prints each disc: its number, folders and image sectors.</source>
        <translation>Fördelar listans mappar på så få skivor av --medium som det hittar, skriver NAMN-1.TVL och så vidare bredvid NAMN i --output (och tar bort de senare som en tidigare uppdelning på fler skivor lämnade där) och skriver ut varje skiva: dess nummer, mappar och skivavbildens sektorer.</translation>
    </message>
    <message>
        <source>The medium: %1 (cd: the CD of the settings).</source>
        <translation>Mediet: %1 (cd: inställningarnas CD).</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FIL</translation>
    </message>
    <message>
        <source>Unexpected argument: %1</source>
        <translation>Oväntat argument: %1</translation>
    </message>
    <message>
        <source>--%1 is given more than once.</source>
        <translation>--%1 anges mer än en gång.</translation>
    </message>
    <message>
        <source>Unknown medium %1: give one of %2.</source>
        <translation>Okänt medium %1: ange ett av %2.</translation>
    </message>
    <message>
        <source>--split needs --medium.</source>
        <translation>--split behöver --medium.</translation>
    </message>
    <message>
        <source>--%1 needs --output.</source>
        <translation>--%1 behöver --output.</translation>
    </message>
    <message>
        <source>A file name is empty.</source>
        <translation>Ett filnamn är tomt.</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Give one of %1, once.</source>
        <translation>Ange en av %1, en gång.</translation>
    </message>
    <message>
        <source>Give one of %1.</source>
        <translation>Ange en av %1.</translation>
    </message>
    <message>
        <source>--medium goes with %1 or %2.</source>
        <translation>--medium hör till %1 eller %2.</translation>
    </message>
    <message>
        <source>Writes the disc image of the list&apos;s plan to --output with --tool, and checks it before it takes that name.</source>
        <translation>Skriver skivavbilden av listans plan till --output med --tool och kontrollerar den innan den får det namnet.</translation>
    </message>
    <message>
        <source>Burns the list&apos;s plan to the blank medium in --drive through xorriso, and checks it.</source>
        <translation>Bränner listans plan på den tomma skivan i --drive med xorriso och kontrollerar den.</translation>
    </message>
    <message>
        <source>The tool that writes the image: xorriso or genisoimage (the first of them that can write the plan when not given).</source>
        <translation>Verktyget som skriver skivavbilden: xorriso eller genisoimage (när det inte anges det första av dem som kan skriva planen).</translation>
    </message>
    <message>
        <source>T</source>
        <translation>V</translation>
    </message>
    <message>
        <source>The disc&apos;s name, fitted as the disc image window fits it.</source>
        <translation>Skivans namn, anpassat som fönstret för skivavbilden anpassar det.</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>The drive as xorriso names it (/dev/sr0, or stdio:FILE).</source>
        <translation>Enheten som xorriso kallar den (/dev/sr0, eller stdio:FIL).</translation>
    </message>
    <message>
        <source>DRIVE</source>
        <translation>ENHET</translation>
    </message>
    <message>
        <source>Also compares every file&apos;s bytes on the disc with its source.</source>
        <translation>Jämför också varje fils byte på skivan med källan.</translation>
    </message>
    <message>
        <source>Ejects the disc after the check.</source>
        <translation>Matar ut skivan efter kontrollen.</translation>
    </message>
    <message>
        <source>--%1 does not go with --%2.</source>
        <translation>--%1 hör inte till --%2.</translation>
    </message>
    <message>
        <source>--burn needs --drive.</source>
        <translation>--burn behöver --drive.</translation>
    </message>
    <message>
        <source>--output goes with %1, %2 or %3.</source>
        <translation>--output hör till %1, %2 eller %3.</translation>
    </message>
    <message>
        <source>The path list (--export), the NAME of the lists (--split) or the IMAGE (--write-image).</source>
        <translation>Sökvägslistan (--export), listornas NAMN (--split) eller SKIVAVBILDEN (--write-image).</translation>
    </message>
    <message>
        <source>%1 is no record of the catalog that can be read; it is skipped.</source>
        <translation>%1 är ingen post i skivregistret som kan läsas; den hoppas över.</translation>
    </message>
    <message>
        <source>No file in the catalog %1 holds &quot;%2&quot; in its path.</source>
        <translation>Ingen fil i skivregistret %1 har &quot;%2&quot; i sin sökväg.</translation>
    </message>
    <message>
        <source>Prints each file in the catalog of discs (DATA/catalog) whose path holds TEXT, case aside: its disc, the disc&apos;s date, its path and its size in bytes, parted by tabs. The path is escaped as the catalog holds it (\\, \n, \r) and may hold a tab: the size is the last field.</source>
        <translation>Skriver varje fil i skivregistret (DATA/catalog) vars sökväg innehåller TEXT, utan hänsyn till versaler och gemener: dess skiva, skivans datum, dess sökväg och dess storlek i byte, åtskilda av tabbar. Sökvägen skrivs som registret har den (\\, \n, \r) och kan innehålla en tabb: storleken är sista fältet.</translation>
    </message>
    <message>
        <source>TEXT</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 är tom.</translation>
    </message>
    <message>
        <source>Checks every file on the disc SOURCE (an image file, a drive such as /dev/sr0, or stdio:FILE) against the disc&apos;s SHA256SUMS, or the catalog&apos;s checksums of it: prints ok, damaged, missing or unlisted and the path a line, then the counts.</source>
        <translation>Kontrollerar varje fil på skivan KÄLLA (en skivavbildsfil, en enhet som /dev/sr0, eller stdio:FIL) mot skivans SHA256SUMS, eller skivregistrets kontrollsummor för den: skriver ok, damaged, missing eller unlisted och sökvägen på en rad, sedan antalen.</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>KÄLLA</translation>
    </message>
    <message>
        <source>Puts the file SHA256SUMS at the disc&apos;s root, one line a file as sha256sum -c reads it, and counts it in every figure.</source>
        <translation>Lägger filen SHA256SUMS i skivans rot, en rad per fil så som sha256sum -c läser den, och räknar med den i varje siffra.</translation>
    </message>
    <message numerus="yes">
        <source>%n discs</source>
        <translation>
            <numerusform>%n skiva</numerusform>
            <numerusform>%n skivor</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, the fewest possible: no split over fewer discs holds every folder placed.</source>
        <translation>%1, det minsta möjliga antalet: ingen uppdelning på färre skivor rymmer alla placerade mappar.</translation>
    </message>
    <message numerus="yes">
        <source>%1; the search for a split over fewer discs stopped at its time limit; at least %n are needed.</source>
        <translation>
            <numerusform>%1; sökningen efter en uppdelning på färre skivor stannade vid sin tidsgräns; minst %n behövs.</numerusform>
            <numerusform>%1; sökningen efter en uppdelning på färre skivor stannade vid sin tidsgräns; minst %n behövs.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tolvane::Help</name>
    <message>
        <source>Help text</source>
        <translation>Hjälptext</translation>
    </message>
</context>
<context>
    <name>tolvane::JobRunner</name>
    <message>
        <source>writing</source>
        <translation>skriver</translation>
    </message>
    <message>
        <source>checking</source>
        <translation>kontrollerar</translation>
    </message>
    <message>
        <source>comparing</source>
        <translation>jämför</translation>
    </message>
    <message>
        <source>ejecting</source>
        <translation>matar ut</translation>
    </message>
    <message>
        <source>measuring</source>
        <translation>mäter</translation>
    </message>
    <message>
        <source>%1 %2% (%3 left)</source>
        <translation>%1 %2 % (%3 kvar)</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <translation>%1 %2 %</translation>
    </message>
    <message>
        <source>tolvane: %1</source>
        <translation>tolvane: %1</translation>
    </message>
    <message>
        <source>hashing</source>
        <translation>beräknar kontrollsummor</translation>
    </message>
    <message>
        <source>verifying</source>
        <translation>verifierar</translation>
    </message>
</context>
<context>
    <name>tolvane::TBitBtn</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hjälp</translation>
    </message>
</context>
<context>
    <name>tolvane::TBurnCommandsForm</name>
    <message>
        <source>Tolvane - Commands for burning</source>
        <translation>Tolvane - Kommandon för bränning</translation>
    </message>
    <message>
        <source>The path list is written to %1.
Either command line writes the disc image %2 from it:</source>
        <translation>Sökvägslistan skrivs till %1.
Var och en av kommandoraderna skriver skivavbilden %2 utifrån den:</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopiera</translation>
    </message>
    <message>
        <source>Command lines for burning</source>
        <translation>Kommandorader för bränning</translation>
    </message>
    <message>
        <source>%1 cannot write this plan: %2</source>
        <translation>%1 kan inte skriva den här planen: %2</translation>
    </message>
    <message>
        <source>The path list is written to %1.
This command line writes the disc image %2 from it:</source>
        <translation>Sökvägslistan skrivs till %1.
Den här kommandoraden skriver skivavbilden %2 utifrån den:</translation>
    </message>
    <message>
        <source>The path list is written to %1.
No tool can write the disc image %2 from it.</source>
        <translation>Sökvägslistan skrivs till %1.
Inget verktyg kan skriva skivavbilden %2 utifrån den.</translation>
    </message>
    <message>
        <source>Tools that cannot write the plan</source>
        <translation>Verktyg som inte kan skriva planen</translation>
    </message>
</context>
<context>
    <name>tolvane::TBurnForm</name>
    <message>
        <source>Tolvane - Burn</source>
        <translation>Tolvane - Bränn</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Enhet</translation>
    </message>
    <message>
        <source>A drive xorriso found, or an address such as stdio:/path/disc.iso</source>
        <translation>En enhet som xorriso hittade, eller en adress som stdio:/sökväg/skiva.iso</translation>
    </message>
    <message>
        <source>&amp;Find drives</source>
        <translation>&amp;Sök enheter</translation>
    </message>
    <message>
        <source>&amp;Read medium</source>
        <translation>&amp;Läs mediet</translation>
    </message>
    <message>
        <source>&amp;Verify contents: compare every file with its source</source>
        <translation>&amp;Kontrollera innehållet: jämför varje fil med dess källa</translation>
    </message>
    <message>
        <source>&amp;Eject the disc after the check</source>
        <translation>&amp;Mata ut skivan efter kontrollen</translation>
    </message>
    <message>
        <source>&amp;Burn</source>
        <translation>&amp;Bränn</translation>
    </message>
    <message>
        <source>Medium : not read yet</source>
        <translation>Medium: inte läst än</translation>
    </message>
    <message>
        <source>&amp;Drive :</source>
        <translation>&amp;Enhet:</translation>
    </message>
    <message>
        <source>Disc &amp;name :</source>
        <translation>Skivans &amp;namn:</translation>
    </message>
    <message>
        <source>xorriso is not installed.</source>
        <translation>xorriso är inte installerat.</translation>
    </message>
    <message>
        <source>xorriso cannot write this plan: %1</source>
        <translation>xorriso kan inte skriva den här planen: %1</translation>
    </message>
    <message>
        <source>The plan needs %1 sectors.</source>
        <translation>Planen behöver %1 sektorer.</translation>
    </message>
    <message>
        <source>xorriso found no drive. Type a drive&apos;s address, or stdio:FILE to burn to a file as if it were a blank disc.</source>
        <translation>xorriso hittade ingen enhet. Skriv en enhets adress, eller stdio:FIL för att bränna till en fil som om den vore en tom skiva.</translation>
    </message>
    <message>
        <source>Medium : none found in %1</source>
        <translation>Medium: inget hittades i %1</translation>
    </message>
    <message>
        <source>Medium : none found in %1 (%2)</source>
        <translation>Medium: inget hittades i %1 (%2)</translation>
    </message>
    <message>
        <source>Medium : %1, blank, %2 free sectors</source>
        <translation>Medium: %1, tomt, %2 lediga sektorer</translation>
    </message>
    <message>
        <source>Medium : %1, not blank</source>
        <translation>Medium: %1, inte tomt</translation>
    </message>
    <message>
        <source>The image figures could not be computed: %1.</source>
        <translation>Skivavbildens siffror kunde inte beräknas: %1.</translation>
    </message>
    <message>
        <source>Burn is possible once a blank medium with room for the plan is read.</source>
        <translation>Det går att bränna när ett tomt medium med plats för planen är läst.</translation>
    </message>
    <message>
        <source>Burn is not possible: the medium in %1 is not blank.</source>
        <translation>Det går inte att bränna: mediet i %1 är inte tomt.</translation>
    </message>
    <message>
        <source>Burn is not possible: xorriso did not tell the free sectors of the medium in %1.</source>
        <translation>Det går inte att bränna: xorriso angav inte lediga sektorer på mediet i %1.</translation>
    </message>
    <message numerus="yes">
        <source>Burn is not possible: %n free sectors against %1 needed.</source>
        <translation>
            <numerusform>Det går inte att bränna: %n ledig sektor mot %1 som behövs.</numerusform>
            <numerusform>Det går inte att bränna: %n lediga sektorer mot %1 som behövs.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tolvane::TCheckDiscForm</name>
    <message>
        <source>Tolvane - Check disc</source>
        <translation>Tolvane - Kontrollera skiva</translation>
    </message>
    <message>
        <source>Disc to check</source>
        <translation>Skiva att kontrollera</translation>
    </message>
    <message>
        <source>A drive such as /dev/sr0, an image file, or stdio:/path/disc.iso</source>
        <translation>En enhet som /dev/sr0, en skivavbildsfil, eller stdio:/sökväg/skiva.iso</translation>
    </message>
    <message>
        <source>&amp;Image file...</source>
        <translation>&amp;Skivavbildsfil...</translation>
    </message>
    <message>
        <source>&amp;Check</source>
        <translation>&amp;Kontrollera</translation>
    </message>
    <message>
        <source>C&amp;ancel check</source>
        <translation>&amp;Avbryt kontrollen</translation>
    </message>
    <message>
        <source>Files checked</source>
        <translation>Kontrollerade filer</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fil</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Resultat</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hjälp</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
    <message>
        <source>&amp;Disc :</source>
        <translation>Sk&amp;iva:</translation>
    </message>
    <message>
        <source>Image file to check</source>
        <translation>Skivavbildsfil att kontrollera</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Kontrollerar...</translation>
    </message>
</context>
<context>
    <name>tolvane::TCheckDiscJob</name>
    <message>
        <source>%1: %2.</source>
        <translation>%1: %2.</translation>
    </message>
    <message>
        <source>%1 is on the disc but could not be read.</source>
        <translation>%1 finns på skivan men kunde inte läsas.</translation>
    </message>
    <message>
        <source>The disc holds no checksums, and the catalog has none for it.</source>
        <translation>Skivan har inga kontrollsummor, och skivregistret har inga för den.</translation>
    </message>
    <message>
        <source>The disc holds no checksums: it is checked against the catalog&apos;s record %1.</source>
        <translation>Skivan har inga kontrollsummor: den kontrolleras mot skivregistrets post %1.</translation>
    </message>
    <message>
        <source>%1, line %2: no checksum line.</source>
        <translation>%1, rad %2: ingen rad med kontrollsumma.</translation>
    </message>
    <message>
        <source>The folder %1 on the disc could not be read.</source>
        <translation>Mappen %1 på skivan kunde inte läsas.</translation>
    </message>
    <message>
        <source>%1 ok, %2 damaged, %3 missing, %4 unlisted.</source>
        <translation>%1 ok, %2 skadade, %3 saknas, %4 olistade.</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>damaged</source>
        <translation>skadad</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>saknas</translation>
    </message>
    <message>
        <source>unlisted</source>
        <translation>olistad</translation>
    </message>
    <message>
        <source>The check is cancelled.</source>
        <translation>Kontrollen är avbruten.</translation>
    </message>
    <message numerus="yes">
        <source>Every file is ok: %n files.</source>
        <translation>
            <numerusform>Filen är ok: %n fil.</numerusform>
            <numerusform>Alla filer är ok: %n filer.</numerusform>
        </translation>
    </message>
    <message>
        <source>The disc has faults: %1</source>
        <translation>Skivan har fel: %1</translation>
    </message>
</context>
<context>
    <name>tolvane::TDirectoryListBox</name>
    <message>
        <source>Folders</source>
        <translation>Mappar</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>a folder&apos;s name, its place in the folder box</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>folder on show</source>
        <translation>visad mapp</translation>
    </message>
    <message>
        <source>parent folder</source>
        <translation>överordnad mapp</translation>
    </message>
    <message>
        <source>sub-folder</source>
        <translation>undermapp</translation>
    </message>
</context>
<context>
    <name>tolvane::TDiscImageForm</name>
    <message>
        <source>counting...</source>
        <translation>räknar...</translation>
    </message>
    <message>
        <source>not known</source>
        <translation>okänt</translation>
    </message>
    <message>
        <source>cannot write this plan</source>
        <translation>kan inte skriva den här planen</translation>
    </message>
    <message>
        <source>no tool can write this plan</source>
        <translation>inget verktyg kan skriva den här planen</translation>
    </message>
    <message>
        <source>Tolvane - Disc image</source>
        <translation>Tolvane - Skivavbild</translation>
    </message>
    <message>
        <source>Planned folders that could not be read (each counts as empty) :</source>
        <translation>Planerade mappar som inte kunde läsas (var och en räknas som tom):</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Skivavbild</translation>
    </message>
    <message>
        <source>&amp;Export for burning...</source>
        <translation>&amp;Exportera för bränning...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hjälp</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
    <message>
        <source>Folders : %1</source>
        <translation>Mappar: %1</translation>
    </message>
    <message>
        <source>Data sectors : %1</source>
        <translation>Datasektorer: %1</translation>
    </message>
    <message>
        <source>%1 (counts as empty)</source>
        <translation>%1 (räknas som tom)</translation>
    </message>
    <message>
        <source>The image figures could not be computed: %1.</source>
        <translation>Skivavbildens siffror kunde inte beräknas: %1.</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Filer</translation>
    </message>
    <message>
        <source>Image sectors (%1)</source>
        <translation>Skivavbildens sektorer (%1)</translation>
    </message>
    <message>
        <source>at most %1</source>
        <translation>högst %1</translation>
    </message>
    <message>
        <source>File system sectors</source>
        <translation>Filsystemets sektorer</translation>
    </message>
    <message>
        <source>Disc sectors</source>
        <translation>Skivans sektorer</translation>
    </message>
    <message>
        <source>at least %1</source>
        <translation>minst %1</translation>
    </message>
    <message>
        <source>Sectors left</source>
        <translation>Sektorer kvar</translation>
    </message>
    <message>
        <source>%1 exists already. Replace it ?</source>
        <translation>%1 finns redan. Vill du ersätta den?</translation>
    </message>
    <message>
        <source>Planned folders that could not be read</source>
        <translation>Planerade mappar som inte kunde läsas</translation>
    </message>
    <message>
        <source>Split over &amp;discs...</source>
        <translation>Dela upp på &amp;skivor...</translation>
    </message>
    <message>
        <source>Some planned folders cannot be watched: the figures were last checked at %1.</source>
        <translation>Några planerade mappar kan inte bevakas: siffrorna kontrollerades senast %1.</translation>
    </message>
    <message>
        <source>&amp;Write image...</source>
        <translation>Skriv &amp;skivavbild...</translation>
    </message>
    <message>
        <source>&amp;Burn...</source>
        <translation>&amp;Bränn...</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <comment>a caption and its value</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>&amp;Checksums on the disc</source>
        <translation>&amp;Kontrollsummor på skivan</translation>
    </message>
    <message>
        <source>The disc&apos;s root holds SHA256SUMS, a checksum of every file on it, which &quot;sha256sum -c SHA256SUMS&quot; checks; the figures count it.</source>
        <translation>Skivans rot får SHA256SUMS, en kontrollsumma för varje fil på skivan, som &quot;sha256sum -c SHA256SUMS&quot; kontrollerar; siffrorna räknar med den.</translation>
    </message>
</context>
<context>
    <name>tolvane::TDiscMediumPanel</name>
    <message>
        <source>&amp;Medium :</source>
        <translation>&amp;Skivtyp:</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Skivtyp</translation>
    </message>
    <message>
        <source>Disc &amp;name :</source>
        <translation>Skivans &amp;namn:</translation>
    </message>
    <message>
        <source>Disc name</source>
        <translation>Skivans namn</translation>
    </message>
    <message>
        <source>The plan is %1 sectors (%2 MB) too big for this medium.</source>
        <translation>Planen är %1 sektorer (%2 MB) för stor för den här skivtypen.</translation>
    </message>
    <message>
        <source>The plan may be up to %1 sectors (%2 MB) too big for this medium.</source>
        <translation>Planen kan vara upp till %1 sektorer (%2 MB) för stor för den här skivtypen.</translation>
    </message>
    <message>
        <source>No letter or digit of this name fits a disc name: genisoimage names the disc CDROM, xorriso ISOIMAGE.</source>
        <translation>Ingen bokstav eller siffra i det här namnet passar i ett skivnamn: genisoimage kallar skivan CDROM, xorriso ISOIMAGE.</translation>
    </message>
    <message>
        <source>ISO 9660 volume ID: %1 (A-Z, 0-9 and _, at most 32)
Joliet volume ID: %2 (at most 16 characters)</source>
        <translation>Volym-ID i ISO 9660: %1 (A-Z, 0-9 och _, högst 32)
Volym-ID i Joliet: %2 (högst 16 tecken)</translation>
    </message>
    <message>
        <source>Blank medium in %1 (%2 sectors)</source>
        <translation>Tom skiva i %1 (%2 sektorer)</translation>
    </message>
</context>
<context>
    <name>tolvane::TDriveComboBox</name>
    <message>
        <source>Drive</source>
        <translation>Enhet</translation>
    </message>
    <message>
        <source>root folder</source>
        <translation>rotmapp</translation>
    </message>
</context>
<context>
    <name>tolvane::TFileListBox</name>
    <message>
        <source>Files</source>
        <translation>Filer</translation>
    </message>
</context>
<context>
    <name>tolvane::TFillGauge</name>
    <message>
        <source>%1: no disc capacity (%2 of %3 sectors)</source>
        <translation>%1: ingen skivkapacitet (%2 av %3 sektorer)</translation>
    </message>
    <message>
        <source>%1: %2 of the disc (%3 of %4 sectors, %5 too many)</source>
        <translation>%1: %2 av skivan (%3 av %4 sektorer, %5 för många)</translation>
    </message>
    <message>
        <source>%1: %2 of the disc (%3 of %4 sectors, %5 left)</source>
        <translation>%1: %2 av skivan (%3 av %4 sektorer, %5 kvar)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <comment>caption: why there is no figure</comment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>.</source>
        <comment>the decimal mark of a percentage</comment>
        <translation>,</translation>
    </message>
</context>
<context>
    <name>tolvane::TFindDiscsForm</name>
    <message>
        <source>Tolvane - Find on discs</source>
        <translation>Tolvane - Hitta på skivor</translation>
    </message>
    <message>
        <source>Reading the catalog...</source>
        <translation>Läser skivregistret...</translation>
    </message>
    <message>
        <source>&amp;Find files whose path holds :</source>
        <translation>&amp;Hitta filer vars sökväg innehåller:</translation>
    </message>
    <message>
        <source>Text to find</source>
        <translation>Text att hitta</translation>
    </message>
    <message>
        <source>Files found</source>
        <translation>Filer som hittats</translation>
    </message>
    <message>
        <source>Disc</source>
        <translation>Skiva</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Sökväg</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Storlek</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hjälp</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
    <message>
        <source>Records of the catalog that could not be read, and are skipped: %1</source>
        <translation>Poster i skivregistret som inte kunde läsas och hoppas över: %1</translation>
    </message>
    <message>
        <source>The catalog holds no disc yet: a disc is entered there once its write or burn has been checked.</source>
        <translation>Skivregistret har ännu ingen skiva: en skiva förs in där när dess skrivning eller bränning har kontrollerats.</translation>
    </message>
    <message numerus="yes">
        <source>%n discs in the catalog. Type a part of a file&apos;s path to find the discs that hold it.</source>
        <translation>
            <numerusform>%n skiva i skivregistret. Skriv en del av en fils sökväg för att hitta de skivor som har den.</numerusform>
            <numerusform>%n skivor i skivregistret. Skriv en del av en fils sökväg för att hitta de skivor som har den.</numerusform>
        </translation>
    </message>
    <message>
        <source>No file in the catalog holds this in its path.</source>
        <translation>Ingen fil i skivregistret har detta i sin sökväg.</translation>
    </message>
    <message numerus="yes">
        <source>%n files found; the first %1 are shown.</source>
        <translation>
            <numerusform>%n fil hittades; de första %1 visas.</numerusform>
            <numerusform>%n filer hittades; de första %1 visas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files found.</source>
        <translation>
            <numerusform>%n fil hittades.</numerusform>
            <numerusform>%n filer hittades.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tolvane::TForm1</name>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Avsluta</translation>
    </message>
    <message>
        <source>&amp;Drive</source>
        <translation>&amp;Enhet</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Inställningar</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Om</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hjälp</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>&amp;Lista</translation>
    </message>
    <message>
        <source>&amp;Image</source>
        <translation>Skiv&amp;avbild</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fil</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Storlek</translation>
    </message>
    <message>
        <source>Sectors on CD</source>
        <translation>Sektorer på CD</translation>
    </message>
    <message>
        <source>Add directory to list</source>
        <translation>Lägg till mappen i listan</translation>
    </message>
    <message>
        <source>View directorylist</source>
        <translation>Visa mapplistan</translation>
    </message>
    <message>
        <source>Empty directorylist</source>
        <translation>Töm mapplistan</translation>
    </message>
    <message>
        <source>Update filedisplay</source>
        <translation>Uppdatera filvisningen</translation>
    </message>
    <message>
        <source>Load directorylist</source>
        <translation>Läs in mapplistan</translation>
    </message>
    <message>
        <source>Save directorylist</source>
        <translation>Spara mapplistan</translation>
    </message>
    <message>
        <source>Change drive</source>
        <translation>Byt enhet</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Inställningar</translation>
    </message>
    <message>
        <source>Quit program</source>
        <translation>Avsluta programmet</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Om</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hjälp</translation>
    </message>
    <message>
        <source>Disc image</source>
        <translation>Skivavbild</translation>
    </message>
    <message>
        <source>no disc of this length</source>
        <translation>ingen skiva med den längden</translation>
    </message>
    <message>
        <source>You should increase the max.amount of allowed files !</source>
        <translation>Du bör höja det högsta tillåtna antalet filer!</translation>
    </message>
    <message>
        <source>Tolvane will now update the filelist.</source>
        <translation>Tolvane uppdaterar nu fillistan.</translation>
    </message>
    <message>
        <source>Directory name cannot be stored in a list file</source>
        <translation>Mappens namn kan inte sparas i en listfil</translation>
    </message>
    <message>
        <source>Directory already added to list</source>
        <translation>Mappen finns redan i listan</translation>
    </message>
    <message>
        <source>Maxmium number of allowed directories exceeded</source>
        <translation>Högsta tillåtna antal mappar har överskridits</translation>
    </message>
    <message>
        <source>Do you want to delete the directory list ?</source>
        <translation>Vill du radera mapplistan?</translation>
    </message>
    <message>
        <source>Invalid drive %1:</source>
        <translation>Ogiltig enhet %1:</translation>
    </message>
    <message>
        <source>Files in the folder on show</source>
        <translation>Filer i den visade mappen</translation>
    </message>
    <message>
        <source>Add &amp;to list</source>
        <translation>Lägg &amp;till</translation>
    </message>
    <message>
        <source>cannot be written</source>
        <comment>the disc image fill: no tool can write it</comment>
        <translation>kan inte skrivas</translation>
    </message>
    <message>
        <source>Ar&amp;chive</source>
        <translation>A&amp;rkiv</translation>
    </message>
    <message>
        <source>&amp;Find on discs...</source>
        <translation>&amp;Hitta på skivor...</translation>
    </message>
    <message>
        <source>&amp;Check disc...</source>
        <translation>&amp;Kontrollera skiva...</translation>
    </message>
</context>
<context>
    <name>tolvane::TForm2</name>
    <message>
        <source>Change drive</source>
        <translation>Byt enhet</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tolvane::TForm4</name>
    <message>
        <source>Tolvane - Chosen directories</source>
        <translation>Tolvane - Valda mappar</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Stäng</translation>
    </message>
    <message>
        <source>Remove directory</source>
        <translation>Ta bort mapp</translation>
    </message>
    <message>
        <source>View directory</source>
        <translation>Visa mapp</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hjälp</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Mapp</translation>
    </message>
    <message>
        <source>Sectors on CD</source>
        <translation>Sektorer på CD</translation>
    </message>
    <message>
        <source>Space needed on CD</source>
        <translation>Utrymme som behövs på CD</translation>
    </message>
    <message>
        <source>Chosen directories</source>
        <translation>Valda mappar</translation>
    </message>
    <message>
        <source>%1 is removed from the directory list.</source>
        <translation>%1 är borttagen ur mapplistan.</translation>
    </message>
</context>
<context>
    <name>tolvane::TForm5</name>
    <message>
        <source>Tolvane - Settings</source>
        <translation>Tolvane - Inställningar</translation>
    </message>
    <message>
        <source>Maximum number of files</source>
        <translation>Högsta antal filer</translation>
    </message>
    <message>
        <source>Enter number of files :</source>
        <translation>Ange antal filer:</translation>
    </message>
    <message>
        <source>Size of Compact Disc ( minutes )</source>
        <translation>Storlek på CD-skiva (minuter)</translation>
    </message>
    <message>
        <source>Enter total time :</source>
        <translation>Ange speltid i minuter:</translation>
    </message>
    <message>
        <source>Accept same directory several times</source>
        <translation>Tillåt samma mapp flera gånger</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nej</translation>
    </message>
    <message>
        <source>Invalid number of files</source>
        <translation>Ogiltigt antal filer</translation>
    </message>
    <message>
        <source>Invalid size of CD</source>
        <translation>Ogiltig storlek på CD</translation>
    </message>
    <message>
        <source>Size of the disc in minutes</source>
        <translation>Skivans storlek i minuter</translation>
    </message>
</context>
<context>
    <name>tolvane::TForm6</name>
    <message>
        <source>Tolvane - Save directorylist</source>
        <translation>Tolvane - Spara mapplistan</translation>
    </message>
    <message>
        <source>%1 does exist. Owerwrite file ?</source>
        <translation>%1 finns redan. Vill du skriva över filen?</translation>
    </message>
</context>
<context>
    <name>tolvane::TForm7</name>
    <message>
        <source>Tolvane - Load directorylist</source>
        <translation>Tolvane - Läs in mapplistan</translation>
    </message>
    <message>
        <source>%1 doesn&apos;t exist.</source>
        <translation>%1 finns inte.</translation>
    </message>
</context>
<context>
    <name>tolvane::THelpWindow</name>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
</context>
<context>
    <name>tolvane::TImageJob</name>
    <message>
        <source>%1 cannot write this plan: %2</source>
        <translation>%1 kan inte skriva den här planen: %2</translation>
    </message>
    <message>
        <source>%1 is not installed.</source>
        <translation>%1 är inte installerat.</translation>
    </message>
    <message>
        <source>xorriso is needed to check what was written, and it is not installed.</source>
        <translation>xorriso behövs för att kontrollera det som skrevs, och det är inte installerat.</translation>
    </message>
    <message>
        <source>%1 cannot name an image file.</source>
        <translation>%1 kan inte vara namnet på en skivavbild.</translation>
    </message>
    <message>
        <source>The path list cannot be written in %1: %2</source>
        <translation>Sökvägslistan kan inte skrivas i %1: %2</translation>
    </message>
    <message>
        <source>Cancelled: nothing was kept.</source>
        <translation>Avbrutet: inget sparades.</translation>
    </message>
    <message>
        <source>Cancelled while burning: the medium in %1 may now hold a partly written session and no longer be blank.</source>
        <translation>Avbrutet under bränningen: mediet i %1 kan nu innehålla en delvis skriven session och inte längre vara tomt.</translation>
    </message>
    <message>
        <source>Cancelled during the check: the plan is burned to %1 but not checked, and the medium is no longer blank.</source>
        <translation>Avbrutet under kontrollen: planen är bränd till %1 men inte kontrollerad, och mediet är inte längre tomt.</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 kunde inte startas: %2</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>slutstatus %1</translation>
    </message>
    <message>
        <source>it was stopped by a signal</source>
        <translation>det stoppades av en signal</translation>
    </message>
    <message>
        <source>The drive %1 cannot be used:
%2</source>
        <translation>Enheten %1 kan inte användas:
%2</translation>
    </message>
    <message>
        <source>There is no medium in %1.</source>
        <translation>Det finns inget medium i %1.</translation>
    </message>
    <message>
        <source>The medium in %1 is not blank.</source>
        <translation>Mediet i %1 är inte tomt.</translation>
    </message>
    <message>
        <source>xorriso did not tell the free sectors of the medium in %1.</source>
        <translation>xorriso angav inte lediga sektorer på mediet i %1.</translation>
    </message>
    <message>
        <source>The plan needs %1 sectors; the medium in %2 has %3 free. Nothing was written.</source>
        <translation>Planen behöver %1 sektorer; mediet i %2 har %3 lediga. Inget skrevs.</translation>
    </message>
    <message>
        <source>%1 failed:
%2</source>
        <translation>%1 misslyckades:
%2</translation>
    </message>
    <message>
        <source>%1 wrote no image.</source>
        <translation>%1 skrev ingen skivavbild.</translation>
    </message>
    <message>
        <source>The check failed: the image is %1 bytes long, where %2 sectors were figured for %3.</source>
        <translation>Kontrollen misslyckades: skivavbilden är %1 byte lång, där %2 sektorer räknades fram för %3.</translation>
    </message>
    <message>
        <source>The check failed: the medium in %1 cannot be read back:
%2</source>
        <translation>Kontrollen misslyckades: mediet i %1 kan inte läsas tillbaka:
%2</translation>
    </message>
    <message>
        <source>The check failed: the medium holds %1 sectors, where %2 were figured.</source>
        <translation>Kontrollen misslyckades: mediet rymmer %1 sektorer, där %2 räknades fram.</translation>
    </message>
    <message>
        <source>The check failed: the listing of the image cannot be read:
%1</source>
        <translation>Kontrollen misslyckades: skivavbildens innehållsförteckning kan inte läsas:
%1</translation>
    </message>
    <message>
        <source>The check failed: %1 is missing from the image.</source>
        <translation>Kontrollen misslyckades: %1 saknas i skivavbilden.</translation>
    </message>
    <message>
        <source>The check failed: the image holds %1, which is not in the plan.</source>
        <translation>Kontrollen misslyckades: skivavbilden innehåller %1, som inte finns i planen.</translation>
    </message>
    <message>
        <source>The check failed: %1 holds %2 bytes in the image, where the plan has %3.</source>
        <translation>Kontrollen misslyckades: %1 har %2 byte i skivavbilden, där planen har %3.</translation>
    </message>
    <message>
        <source>The check failed: %1 is a folder on one side and a file on the other.</source>
        <translation>Kontrollen misslyckades: %1 är en mapp på ena sidan och en fil på den andra.</translation>
    </message>
    <message>
        <source>The check failed: %1 in the image is not the file that was planned: its owner, permissions or modification time differ from the plan&apos;s.</source>
        <translation>Kontrollen misslyckades: %1 i skivavbilden är inte filen som planerades: dess ägare, behörigheter eller ändringstid skiljer sig från planens.</translation>
    </message>
    <message>
        <source>The check failed: %1 changed on the disk while the image was written, so the image may not hold it as it was planned.</source>
        <translation>Kontrollen misslyckades: %1 ändrades på disken medan skivavbilden skrevs, så skivavbilden kanske inte innehåller den så som den planerades.</translation>
    </message>
    <message>
        <source>The check failed: where the files lie in the image cannot be read:
%1</source>
        <translation>Kontrollen misslyckades: var filerna ligger i skivavbilden kan inte läsas:
%1</translation>
    </message>
    <message>
        <source>The check failed: %1 in the image differs from its source.</source>
        <translation>Kontrollen misslyckades: %1 i skivavbilden skiljer sig från sin källa.</translation>
    </message>
    <message>
        <source>The check failed: the source of %1 cannot be read: %2</source>
        <translation>Kontrollen misslyckades: källan till %1 kan inte läsas: %2</translation>
    </message>
    <message>
        <source>The check failed: the source of %1 is no longer the file that was planned.</source>
        <translation>Kontrollen misslyckades: källan till %1 är inte längre filen som planerades.</translation>
    </message>
    <message>
        <source>The check failed: the image cannot be read: %1</source>
        <translation>Kontrollen misslyckades: skivavbilden kan inte läsas: %1</translation>
    </message>
    <message>
        <source>The image cannot be named %1: %2</source>
        <translation>Skivavbilden kan inte få namnet %1: %2</translation>
    </message>
    <message>
        <source>%1 is written and checked, and every file equals its source: %2 sectors.</source>
        <translation>%1 är skriven och kontrollerad, och varje fil är lika med sin källa: %2 sektorer.</translation>
    </message>
    <message>
        <source>%1 is written and checked: %2 sectors.</source>
        <translation>%1 är skriven och kontrollerad: %2 sektorer.</translation>
    </message>
    <message>
        <source>The plan is burned to %1 and checked, and every file equals its source: %2 sectors.</source>
        <translation>Planen är bränd till %1 och kontrollerad, och varje fil är lika med sin källa: %2 sektorer.</translation>
    </message>
    <message>
        <source>The plan is burned to %1 and checked: %2 sectors.</source>
        <translation>Planen är bränd till %1 och kontrollerad: %2 sektorer.</translation>
    </message>
    <message>
        <source>The medium could not be ejected:
%1</source>
        <translation>Mediet kunde inte matas ut:
%1</translation>
    </message>
    <message>
        <source>%1 is being written by another job.</source>
        <translation>%1 skrivs redan av ett annat jobb.</translation>
    </message>
    <message>
        <source>%1 cannot be written: the folder %2 does not exist.</source>
        <translation>%1 kan inte skrivas: mappen %2 finns inte.</translation>
    </message>
    <message>
        <source>%1 changed on the disk after the plan was read, so its checksum would not be the planned file&apos;s. Nothing was written.</source>
        <translation>%1 ändrades på disken efter att planen lästes, så dess kontrollsumma skulle inte vara den planerade filens. Ingenting skrevs.</translation>
    </message>
    <message>
        <source>The checksum of %1 cannot be made: %2</source>
        <translation>Kontrollsumman för %1 kan inte beräknas: %2</translation>
    </message>
    <message>
        <source>The checksum list is %1 bytes long, where %2 were figured.</source>
        <translation>Listan med kontrollsummor är %1 byte lång, där %2 beräknades.</translation>
    </message>
    <message>
        <source>The checksum list cannot be written in %1: %2</source>
        <translation>Listan med kontrollsummor kan inte skrivas i %1: %2</translation>
    </message>
    <message>
        <source>The check failed: %1 in the image does not match its checksum.</source>
        <translation>Kontrollen misslyckades: %1 i skivavbilden stämmer inte med sin kontrollsumma.</translation>
    </message>
    <message>
        <source>%1 is written and checked, and every file matches its checksum: %2 sectors.</source>
        <translation>%1 är skriven och kontrollerad, och varje fil stämmer med sin kontrollsumma: %2 sektorer.</translation>
    </message>
    <message>
        <source>The plan is burned to %1 and checked, and every file matches its checksum: %2 sectors.</source>
        <translation>Planen är bränd till %1 och kontrollerad, och varje fil stämmer med sin kontrollsumma: %2 sektorer.</translation>
    </message>
    <message>
        <source>The disc is not recorded in the catalog: %1</source>
        <translation>Skivan är inte införd i skivregistret: %1</translation>
    </message>
</context>
<context>
    <name>tolvane::TJobWindow</name>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hjälp</translation>
    </message>
    <message>
        <source>counting...</source>
        <translation>räknar...</translation>
    </message>
    <message>
        <source>%1 could not be read and counts as empty.</source>
        <translation>%1 kunde inte läsas och räknas som tom.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Avbryt</translation>
    </message>
</context>
<context>
    <name>tolvane::TListFileDialog</name>
    <message>
        <source>Enter filename :</source>
        <translation>Ange filnamn:</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Filnamn</translation>
    </message>
    <message>
        <source>List files</source>
        <translation>Listfiler</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>Filtyp</translation>
    </message>
</context>
<context>
    <name>tolvane::TMainMenu</name>
    <message>
        <source>Menu bar</source>
        <translation>Menyrad</translation>
    </message>
</context>
<context>
    <name>tolvane::TOmDlg</name>
    <message>
        <source>About Tolvane</source>
        <translation>Om Tolvane</translation>
    </message>
    <message>
        <source>Build 1.00.01</source>
        <translation>Version 1.00.01</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-post</translation>
    </message>
    <message>
        <source>Postal adress</source>
        <translation>Postadress</translation>
    </message>
    <message>
        <source>Distribution</source>
        <translation>Spridning</translation>
    </message>
    <message>
        <source>Tolvane may be copied and given away freely, unchanged and complete, but not sold. It comes without any warranty: you use it at your own risk.</source>
        <translation>Tolvane får kopieras och ges bort fritt, oförändrat och komplett, men inte säljas. Det levereras utan någon garanti: du använder det på egen risk.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>(C) The Tolvane project</source>
        <translation>(C) Tolvane-projektet</translation>
    </message>
</context>
<context>
    <name>tolvane::TPathListNameForm</name>
    <message>
        <source>Tolvane - Export for burning</source>
        <translation>Tolvane - Exportera för bränning</translation>
    </message>
    <message>
        <source>Name of the path list in the DATA folder :</source>
        <translation>Sökvägslistans namn i mappen DATA:</translation>
    </message>
    <message>
        <source>Name of the path list</source>
        <translation>Sökvägslistans namn</translation>
    </message>
</context>
<context>
    <name>tolvane::TSplitDiscsForm</name>
    <message>
        <source>Tolvane - Split over discs</source>
        <translation>Tolvane - Dela upp på skivor</translation>
    </message>
    <message>
        <source>Discs</source>
        <translation>Skivor</translation>
    </message>
    <message>
        <source>Disc</source>
        <translation>Skiva</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Mappar</translation>
    </message>
    <message>
        <source>Image sectors</source>
        <translation>Skivavbildens sektorer</translation>
    </message>
    <message>
        <source>Sectors left</source>
        <translation>Sektorer kvar</translation>
    </message>
    <message>
        <source>Folders on the disc selected :</source>
        <translation>Mappar på den valda skivan:</translation>
    </message>
    <message>
        <source>Folders on the disc selected</source>
        <translation>Mappar på den valda skivan</translation>
    </message>
    <message>
        <source>Left out, as no disc of this medium can hold them :</source>
        <translation>Utelämnade, eftersom ingen skiva av det här mediet rymmer dem:</translation>
    </message>
    <message>
        <source>Folders left out</source>
        <translation>Utelämnade mappar</translation>
    </message>
    <message>
        <source>Planned folders that could not be read (each counts as empty) :</source>
        <translation>Planerade mappar som inte kunde läsas (var och en räknas som tom):</translation>
    </message>
    <message>
        <source>Planned folders that could not be read</source>
        <translation>Planerade mappar som inte kunde läsas</translation>
    </message>
    <message>
        <source>Name of the lists in the DATA folder (NAME-1.TVL ...) :</source>
        <translation>Listornas namn i mappen DATA (NAMN-1.TVL ...):</translation>
    </message>
    <message>
        <source>Name of the lists</source>
        <translation>Listornas namn</translation>
    </message>
    <message>
        <source>&amp;Save lists</source>
        <translation>&amp;Spara listorna</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hjälp</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Stäng</translation>
    </message>
    <message>
        <source>CD of %1 minutes</source>
        <translation>CD på %1 minuter</translation>
    </message>
    <message>
        <source>the disc in %1</source>
        <translation>skivan i %1</translation>
    </message>
    <message>
        <source>Medium : %1, %2 sectors a disc</source>
        <translation>Medium: %1, %2 sektorer per skiva</translation>
    </message>
    <message>
        <source>No folder to put on a disc.</source>
        <translation>Ingen mapp att lägga på en skiva.</translation>
    </message>
    <message>
        <source>%1 (%2 sectors)</source>
        <translation>%1 (%2 sektorer)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 exists already. Replace it and the other lists of this split ?</source>
        <translation>%1 finns redan. Vill du ersätta den och de andra listorna i den här uppdelningen?</translation>
    </message>
    <message>
        <source>An earlier split under this name had more discs. Left from it in the DATA folder: %1. Remove what is left of the earlier split ?</source>
        <translation>En tidigare uppdelning med det här namnet hade fler skivor. Kvar av den i mappen DATA: %1. Vill du ta bort det som är kvar av den tidigare uppdelningen?</translation>
    </message>
    <message>
        <source>counting...</source>
        <translation>räknar...</translation>
    </message>
    <message numerus="yes">
        <source>%n discs</source>
        <translation>
            <numerusform>%n skiva</numerusform>
            <numerusform>%n skivor</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1; at least %n are needed: the image of every folder placed, %2 sectors, over %3 sectors a disc.</source>
        <translation>
            <numerusform>%1; minst %n behövs: skivavbilden av alla placerade mappar, %2 sektorer, delat med %3 sektorer per skiva.</numerusform>
            <numerusform>%1; minst %n behövs: skivavbilden av alla placerade mappar, %2 sektorer, delat med %3 sektorer per skiva.</numerusform>
        </translation>
    </message>
    <message>
        <source>One list written in the DATA folder, %1; it loads as any list.</source>
        <translation>En lista skrevs i mappen DATA, %1; den läses in som vilken lista som helst.</translation>
    </message>
    <message numerus="yes">
        <source>%n lists written in the DATA folder, %1 to %2; each loads as any list.</source>
        <translation>
            <numerusform>%n lista skrevs i mappen DATA, %1 till %2; var och en läses in som vilken lista som helst.</numerusform>
            <numerusform>%n listor skrevs i mappen DATA, %1 till %2; var och en läses in som vilken lista som helst.</numerusform>
        </translation>
    </message>
    <message>
        <source>The fewest possible: no split over fewer discs holds every folder placed.</source>
        <translation>Det minsta möjliga antalet: ingen uppdelning på färre skivor rymmer alla placerade mappar.</translation>
    </message>
    <message numerus="yes">
        <source>The search for a split over fewer discs stopped at its time limit; at least %n are needed.</source>
        <translation>
            <numerusform>Sökningen efter en uppdelning på färre skivor stannade vid sin tidsgräns; minst %n behövs.</numerusform>
            <numerusform>Sökningen efter en uppdelning på färre skivor stannade vid sin tidsgräns; minst %n behövs.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tolvane::TStatusBar</name>
    <message>
        <source>Status bar</source>
        <translation>Statusrad</translation>
    </message>
</context>
<context>
    <name>tolvane::TWriteImageForm</name>
    <message>
        <source>Reading the medium...</source>
        <translation>Läser mediet...</translation>
    </message>
    <message>
        <source>Writing</source>
        <translation>Skriver</translation>
    </message>
    <message>
        <source>Checking the size and the listing...</source>
        <translation>Kontrollerar storleken och innehållsförteckningen...</translation>
    </message>
    <message>
        <source>Comparing every file with its source</source>
        <translation>Jämför varje fil med dess källa</translation>
    </message>
    <message>
        <source>Ejecting the medium...</source>
        <translation>Matar ut mediet...</translation>
    </message>
    <message>
        <source>%1: %2% done</source>
        <translation>%1: %2 % klart</translation>
    </message>
    <message>
        <source>%1: %2% done, %3 left</source>
        <translation>%1: %2 % klart, %3 kvar</translation>
    </message>
    <message>
        <source>Tolvane - Write image</source>
        <translation>Tolvane - Skriv skivavbild</translation>
    </message>
    <message>
        <source>Tool</source>
        <translation>Verktyg</translation>
    </message>
    <message>
        <source>Image file</source>
        <translation>Fil för skivavbilden</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Bläddra...</translation>
    </message>
    <message>
        <source>Disc name</source>
        <translation>Skivans namn</translation>
    </message>
    <message>
        <source>&amp;Verify contents: compare every file with its source</source>
        <translation>&amp;Kontrollera innehållet: jämför varje fil med dess källa</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Förlopp</translation>
    </message>
    <message>
        <source>&amp;Write</source>
        <translation>&amp;Skriv</translation>
    </message>
    <message>
        <source>&amp;Tool :</source>
        <translation>&amp;Verktyg:</translation>
    </message>
    <message>
        <source>&amp;Image file :</source>
        <translation>&amp;Fil för skivavbilden:</translation>
    </message>
    <message>
        <source>&amp;Disc name :</source>
        <translation>Skivans &amp;namn:</translation>
    </message>
    <message>
        <source>%1 is not installed.</source>
        <translation>%1 är inte installerat.</translation>
    </message>
    <message>
        <source>%1 cannot write this plan: %2</source>
        <translation>%1 kan inte skriva den här planen: %2</translation>
    </message>
    <message>
        <source>No tool can write this plan.</source>
        <translation>Inget verktyg kan skriva den här planen.</translation>
    </message>
    <message>
        <source>Image sectors : %1</source>
        <translation>Skivavbildens sektorer: %1</translation>
    </message>
    <message>
        <source>Image sectors : at most %1</source>
        <translation>Skivavbildens sektorer: högst %1</translation>
    </message>
    <message>
        <source>Disc images (*.iso *.ISO);;All files (*)</source>
        <translation>Skivavbilder (*.iso *.ISO);;Alla filer (*)</translation>
    </message>
    <message>
        <source>%1 exists already. Replace it ?</source>
        <translation>%1 finns redan. Vill du ersätta den?</translation>
    </message>
    <message>
        <source>The image figures could not be computed: %1.</source>
        <translation>Skivavbildens siffror kunde inte beräknas: %1.</translation>
    </message>
    <message>
        <source>Hashing every file for the checksum list</source>
        <translation>Beräknar kontrollsumman för varje fil till listan</translation>
    </message>
    <message>
        <source>Checking every file against the checksum list</source>
        <translation>Kontrollerar varje fil mot listan med kontrollsummor</translation>
    </message>
</context>
<context>
    <name>tolvane::WriteCommands</name>
    <message>
        <source>tolvane: %1: %2</source>
        <translation>tolvane: %1: %2</translation>
    </message>
    <message>
        <source>tolvane: %1</source>
        <translation>tolvane: %1</translation>
    </message>
    <message>
        <source>tolvane: --tool is xorriso or genisoimage, not %1</source>
        <translation>tolvane: --tool är xorriso eller genisoimage, inte %1</translation>
    </message>
</context>
</TS>
