#pragma once
#include "platform/probe.h"
