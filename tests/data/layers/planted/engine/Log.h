#pragma once
#include "platform/Hook.h"
#include <string>
