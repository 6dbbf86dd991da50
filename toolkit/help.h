#pragma once
// The help viewer: the program's own help window, showing one topic of a help file by number.

#include <QString>

#include <functional>

namespace tolvane {

// The help file that ShowHelpTopic reads (an HTML document whose topics are anchors topicN).
void SetHelpFile(const QString& path);
QString HelpFile();

// Shows topic `topic` of the help file in the help window; when the file is missing the window
// says so in one line and shows the topic from the help text built into the program.
void ShowHelpTopic(int topic);

// When set, ShowHelpTopic only calls it (tests record help requests: file and topic).
using HelpHook = std::function<void(const QString& file, int topic)>;
void SetHelpHook(HelpHook hook);

// The HTML of topic `topic` from `html` (the part from <a name="topicN"> to the next topic
// anchor), or an empty text when it has no such topic.
QString HelpTopicHtml(const QString& html, int topic);

} // namespace tolvane
