// A web source that climbs into the game: the include scan must name it.
#include "platform/backend.h"
#include "host/paced_host.h"
#include "shell/kelpar.h"
