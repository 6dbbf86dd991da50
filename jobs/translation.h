#pragma once
// The user's language: the program's catalogue and Qt's, and the texts made below the toolkit
// (marked there with QT_TRANSLATE_NOOP, platform/translatable.h), translated where they are
// shown.

#include <QLocale>
#include <QString>

#include <string>
#include <string_view>

#include "model/image/tool_size.h"

namespace tolvane {

// Installs the program's catalogue for the languages of `locale`, and Qt's own for its standard
// buttons and dialogs where the system has it; a locale without a catalogue (English, "C")
// installs only the English plural forms of the texts with a count (%n), and the English texts
// show. Replaces what an earlier call installed. Returns whether the program's catalogue was
// found.
bool InstallTranslations(const QLocale& locale);

// `english` (context `context`) from the program's catalogue for the languages of `locale`, read
// for this one text: for a text shown before there is an application object to install a
// catalogue into. `english` where the catalogue has no translation of it.
QString TranslatedWithoutApplication(const QLocale& locale, const char* context,
                                     const char* english);

// The language of the program's catalogue that InstallTranslations installed, as the catalogue
// names it ("sv_SE"); an empty text while none is (the English texts show).
QString CatalogueLanguage();

// `english`, marked with QT_TRANSLATE_NOOP(context, ...), in the user's language.
QString Translated(const char* context, std::string_view english);

// Why a tool refuses the plan, in the user's language, with the file it names filled in.
QString RefusalText(const ToolImageSize& size);
// The same for a reason and the file it names ("" for none).
QString RefusalText(const std::string& reason, const std::string& subject);

// A figure text's format from model/status_texts.h (context "StatusTexts") in the user's
// language, for the text functions there.
std::string StatusFormat(const char* format);

// The text of a failure (an I/O error, an overflow: context "Errors") in the user's language;
// any other text as it is.
QString ErrorText(const std::string& what);

// Why no file can be written at the output `path` (platform/output_file.h: a folder, a FIFO, a
// device node, a socket, a read-only file), in the user's language; empty where one can.
// Throws EInOutError for a chain of more than 40 links.
QString OutputRefusalText(const std::string& path);

// That the list file `file` has lines after the 250th, which were left out of the list.
QString LinesBeyondLastSlotText(const std::string& file);

} // namespace tolvane
