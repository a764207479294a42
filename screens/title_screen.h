// One frame of the title screen, paced at 50 ms.
#pragma once

// Called by the title loop once per iteration, after at most one message.
void DrawTitleFrame();
