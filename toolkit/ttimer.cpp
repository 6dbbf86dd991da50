// TTimer is defined in its header; this unit gives its meta-object a home.
#include "toolkit/ttimer.h"
