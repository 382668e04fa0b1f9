// A game header with a planted toolkit include: the include check must name it.
#pragma once

#include <cstdint>
#include <QWidget>
