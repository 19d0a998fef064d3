#pragma once
// The former name of core/InputQueryForm.h, kept only until its last includer
// (documents/BoxQuestions.cpp) names the new one; then this file goes.
#include "core/InputQueryForm.h"
