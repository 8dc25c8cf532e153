#include "core/probe.h"
