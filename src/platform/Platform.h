// The engine's view of both contracts: what a system layer implements and what a user interface installs.
#pragma once

#include "platform/System.h"
#include "platform/UserInterface.h"
