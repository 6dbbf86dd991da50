#pragma once
// The help viewer: the program's own help window, showing one topic of a help file by number.

#include <QString>

#include <functional>

class QWidget;

namespace tolvane {

// The help file that ShowHelpTopic reads (an HTML document whose topics are anchors topicN).
void SetHelpFile(const QString& path);
QString HelpFile();

// Shows topic `topic` of the help file in the help window; when the file is missing the window
// says so in one line and shows the topic from the help text built into the program.
void ShowHelpTopic(int topic);

// The help text built into the program, in the language of the program's catalogue
// (CatalogueLanguage, jobs/translation.h): ":/help/tolvane_<language>.html" where there is
// one, else the English ":/help/tolvane.html".
QString BuiltInHelpPath();

// The help window while it is open, else nullptr. There is one: a second ShowHelpTopic shows
// its topic in it and brings it to the front; its Close button (or Escape) closes it.
QWidget* HelpWindow();

// When set, ShowHelpTopic only calls it (tests record help requests: file and topic).
using HelpHook = std::function<void(const QString& file, int topic)>;
void SetHelpHook(HelpHook hook);

// The HTML of topic `topic` from `html` (the part from <a name="topicN"> to the next topic
// anchor), or an empty text when it has no such topic.
QString HelpTopicHtml(const QString& html, int topic);

} // namespace tolvane
