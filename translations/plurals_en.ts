<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>tolvane::CommandLine</name>
    <message numerus="yes">
        <source>%n discs</source>
        <translation>
            <numerusform>%n disc</numerusform>
            <numerusform>%n discs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1; the search for a split over fewer discs stopped at its time limit; at least %n are needed.</source>
        <translation>
            <numerusform>%1; the search for a split over fewer discs stopped at its time limit; at least %n is needed.</numerusform>
            <numerusform>%1; the search for a split over fewer discs stopped at its time limit; at least %n are needed.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tolvane::TBurnForm</name>
    <message numerus="yes">
        <source>Burn is not possible: %n free sectors against %1 needed.</source>
        <translation>
            <numerusform>Burn is not possible: %n free sector against %1 needed.</numerusform>
            <numerusform>Burn is not possible: %n free sectors against %1 needed.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tolvane::TCheckDiscJob</name>
    <message numerus="yes">
        <source>Every file is ok: %n files.</source>
        <translation>
            <numerusform>Every file is ok: %n file.</numerusform>
            <numerusform>Every file is ok: %n files.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tolvane::TFindDiscsForm</name>
    <message numerus="yes">
        <source>%n discs in the catalog. Type a part of a file&apos;s path to find the discs that hold it.</source>
        <translation>
            <numerusform>%n disc in the catalog. Type a part of a file&apos;s path to find the discs that hold it.</numerusform>
            <numerusform>%n discs in the catalog. Type a part of a file&apos;s path to find the discs that hold it.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files found; the first %1 are shown.</source>
        <translation>
            <numerusform>%n file found; the first %1 are shown.</numerusform>
            <numerusform>%n files found; the first %1 are shown.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files found.</source>
        <translation>
            <numerusform>%n file found.</numerusform>
            <numerusform>%n files found.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>tolvane::TSplitDiscsForm</name>
    <message numerus="yes">
        <source>%n discs</source>
        <translation>
            <numerusform>%n disc</numerusform>
            <numerusform>%n discs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1; at least %n are needed: the image of every folder placed, %2 sectors, over %3 sectors a disc.</source>
        <translation>
            <numerusform>%1; at least %n is needed: the image of every folder placed, %2 sectors, over %3 sectors a disc.</numerusform>
            <numerusform>%1; at least %n are needed: the image of every folder placed, %2 sectors, over %3 sectors a disc.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n lists written in the DATA folder, %1 to %2; each loads as any list.</source>
        <translation>
            <numerusform>%n list written in the DATA folder, %1 to %2; each loads as any list.</numerusform>
            <numerusform>%n lists written in the DATA folder, %1 to %2; each loads as any list.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The search for a split over fewer discs stopped at its time limit; at least %n are needed.</source>
        <translation>
            <numerusform>The search for a split over fewer discs stopped at its time limit; at least %n is needed.</numerusform>
            <numerusform>The search for a split over fewer discs stopped at its time limit; at least %n are needed.</numerusform>
        </translation>
    </message>
</context>
</TS>
