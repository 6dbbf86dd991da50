// TTimer is defined in its header; this unit gives the build a source beside it, so that its
// meta-object code is generated and linked into the toolkit.
#include "toolkit/ttimer.h"
