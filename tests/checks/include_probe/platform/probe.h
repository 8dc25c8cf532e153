#pragma once
#include "core/probe.h"
