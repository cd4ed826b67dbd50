// Built against the toolkit: the hosts are not the game's to see, so this
// include must not be found.
#include "host/paced_host.h"

int layerProbe() { return 0; }
