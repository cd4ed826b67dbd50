// One backend that includes another: the include scan must name it.
#include "host/paced_host.h"
#include "host/web/web_backend.h"
