// The board access layer as the sound programs call it: set-up, output, input, score.
#pragma once

#include "common/board/board_map.h"
#include "common/board/input_engine.h"
#include "common/board/output_engine.h"
#include "common/board/score_player.h"
#include "common/board/timer_serial.h"
