// Loading and saving the directory list, and the about dialog; its owner fills these in.
#include "app/main.h"

namespace tolvane {

void TForm1::SpeedButton3Click() {}
void TForm1::SpeedButton4Click() {}
void TForm1::About1Click() {}
void TForm1::SpeedButton9Click() {}

} // namespace tolvane
