// A header of the data floor that reaches up to a page and to Qt: the build must refuse it.
#pragma once

#include "data/sentrova.h"
#include "views/page_registry.h"

#include <QString>
#include <vector>
