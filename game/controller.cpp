#include "controller.h"

// Implemented with the play issue.
