// A web source that climbs: the include scan must name it.
#include "platform/backend.h"
#include "shell/kelpar.h"
