// The drive change and the following of TargetDir; its owner fills these handlers in.
#include "app/main.h"

namespace tolvane {

void TForm1::SpeedButton2Click() {}
void TForm1::SpeedButton5Click() {}
void TForm1::Drive1Click() {}
void TForm1::Timer1Timer() {}

} // namespace tolvane
