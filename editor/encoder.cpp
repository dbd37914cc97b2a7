#include "encoder.h"

// Implemented with the play issue.
