// A backend header: toolkit includes are allowed here and the include check passes over them.
#pragma once

#include <QWidget>
#include <SDL.h>
