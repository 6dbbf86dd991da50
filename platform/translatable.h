#pragma once
// Marks a text that the windows show in the user's language. Below the jobs there is no Qt:
// the mark leaves the English text as it is, lupdate collects it under `context`, and the
// toolkit translates it where it shows it (jobs/translation.h). The definition is Qt's own,
// so a file that also includes Qt sees one macro.

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
