// The object-window library in one include.
#pragma once

#include "owl/applicat.h"
#include "owl/controls.h"
#include "owl/dialog.h"
#include "owl/filedial.h"
#include "owl/mdi.h"
#include "owl/response.h"
#include "owl/scroller.h"
#include "owl/tmessage.h"
#include "owl/window.h"
#include "owl/wobject.h"
