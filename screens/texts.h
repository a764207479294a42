// Every text the screens draw, as GBK byte strings (code page 936) with their byte counts.
#pragma once

// Each text is written with its characters in a comment above the bytes. Runs of ASCII are
// literals of their own because a hex escape would swallow the digits that follow it. Every
// count is the byte count the text is drawn with: its string length, a Chinese character being 2.

// The miss message at (350, 300): minus 50 points.
// 扣50分!
inline constexpr char missText[] = "\xBF\xDB"
                                   "50"
                                   "\xB7\xD6"
                                   "!";
inline constexpr int missTextBytes = sizeof missText - 1;

// The author's name inside the title oval.
inline constexpr char authorName[] = "Haldimor";
inline constexpr int authorNameBytes = sizeof authorName - 1;

// The six rule lines of the title screen, top to bottom.
// 按左右键移动平台，漏掉小球扣50分，打掉砖块加5分。低于-100分游戏失败
inline constexpr char ruleLine1[] = "\xB0\xB4\xD7\xF3\xD3\xD2\xBC\xFC\xD2\xC6\xB6\xAF\xC6\xBD\xCC"
                                    "\xA8\xA3\xAC\xC2\xA9\xB5\xF4\xD0\xA1\xC7\xF2\xBF\xDB"
                                    "50"
                                    "\xB7\xD6\xA3\xAC\xB4\xF2\xB5\xF4\xD7\xA9\xBF\xE9\xBC\xD3"
                                    "5"
                                    "\xB7\xD6\xA1\xA3\xB5\xCD\xD3\xDA"
                                    "-100"
                                    "\xB7\xD6\xD3\xCE\xCF\xB7\xCA\xA7\xB0\xDC";
inline constexpr int ruleLine1Bytes = sizeof ruleLine1 - 1;
// 小球碰到平台最边缘处可以得到相应方向最快速度
inline constexpr char ruleLine2[] =
    "\xD0\xA1\xC7\xF2\xC5\xF6\xB5\xBD\xC6\xBD\xCC\xA8\xD7\xEE\xB1\xDF\xD4\xB5\xB4\xA6\xBF\xC9\xD2"
    "\xD4\xB5\xC3\xB5\xBD\xCF\xE0\xD3\xA6\xB7\xBD\xCF\xF2\xD7\xEE\xBF\xEC\xCB\xD9\xB6\xC8";
inline constexpr int ruleLine2Bytes = sizeof ruleLine2 - 1;
// 碰到平台中心靠边的位置可以得到相应方向中等速度
inline constexpr char ruleLine3[] =
    "\xC5\xF6\xB5\xBD\xC6\xBD\xCC\xA8\xD6\xD0\xD0\xC4\xBF\xBF\xB1\xDF\xB5\xC4\xCE\xBB\xD6\xC3\xBF"
    "\xC9\xD2\xD4\xB5\xC3\xB5\xBD\xCF\xE0\xD3\xA6\xB7\xBD\xCF\xF2\xD6\xD0\xB5\xC8\xCB\xD9\xB6\xC8";
inline constexpr int ruleLine3Bytes = sizeof ruleLine3 - 1;
// 碰到平台中心处没有横向速度
inline constexpr char ruleLine4[] = "\xC5\xF6\xB5\xBD\xC6\xBD\xCC\xA8\xD6\xD0\xD0\xC4\xB4\xA6\xC3"
                                    "\xBB\xD3\xD0\xBA\xE1\xCF\xF2\xCB\xD9\xB6\xC8";
inline constexpr int ruleLine4Bytes = sizeof ruleLine4 - 1;
// Effective scores是有效分数，为总分的绝对值除以时间乘以10
inline constexpr char ruleLine5[] =
    "Effective scores"
    "\xCA\xC7\xD3\xD0\xD0\xA7\xB7\xD6\xCA\xFD\xA3\xAC\xCE\xAA\xD7\xDC\xB7\xD6\xB5\xC4\xBE\xF8\xB6"
    "\xD4\xD6\xB5\xB3\xFD\xD2\xD4\xCA\xB1\xBC\xE4\xB3\xCB\xD2\xD4"
    "10";
inline constexpr int ruleLine5Bytes = sizeof ruleLine5 - 1;
// 游戏进行中按ESC退出游戏
inline constexpr char ruleLine6[] = "\xD3\xCE\xCF\xB7\xBD\xF8\xD0\xD0\xD6\xD0\xB0\xB4"
                                    "ESC"
                                    "\xCD\xCB\xB3\xF6\xD3\xCE\xCF\xB7";
inline constexpr int ruleLine6Bytes = sizeof ruleLine6 - 1;

// The cheat list, drawn in hint grey at the title's top-left corner.
// 秘技：按F1直接获胜，F2直接失败，F3加100分
inline constexpr char cheatList[] = "\xC3\xD8\xBC\xBC\xA3\xBA\xB0\xB4"
                                    "F1"
                                    "\xD6\xB1\xBD\xD3\xBB\xF1\xCA\xA4\xA3\xAC"
                                    "F2"
                                    "\xD6\xB1\xBD\xD3\xCA\xA7\xB0\xDC\xA3\xAC"
                                    "F3"
                                    "\xBC\xD3"
                                    "100"
                                    "\xB7\xD6";
inline constexpr int cheatListBytes = sizeof cheatList - 1;

// The blinking start prompt.
// 按回车键开始
inline constexpr char startPrompt[] = "\xB0\xB4\xBB\xD8\xB3\xB5\xBC\xFC\xBF\xAA\xCA\xBC";
inline constexpr int startPromptBytes = sizeof startPrompt - 1;

// The three title glyphs, which together spell the caption.
// 打
inline constexpr char glyphHit[] = "\xB4\xF2";
inline constexpr int glyphHitBytes = sizeof glyphHit - 1;
// 砖
inline constexpr char glyphBrick[] = "\xD7\xA9";
inline constexpr int glyphBrickBytes = sizeof glyphBrick - 1;
// 块
inline constexpr char glyphBlock[] = "\xBF\xE9";
inline constexpr int glyphBlockBytes = sizeof glyphBlock - 1;

// The lose screen's hint, pointing at the cheat list.
// 提示：主界面坐上角写有秘籍
inline constexpr char loseHint[] = "\xCC\xE1\xCA\xBE\xA3\xBA\xD6\xF7\xBD\xE7\xC3\xE6\xD7\xF8\xC9"
                                   "\xCF\xBD\xC7\xD0\xB4\xD3\xD0\xC3\xD8\xBC\xAE";
inline constexpr int loseHintBytes = sizeof loseHint - 1;

// The end screens' captions.
inline constexpr char winCaption[] = "YOU WIN!";
inline constexpr int winCaptionBytes = sizeof winCaption - 1;
inline constexpr char loseCaption[] = "YOU LOSE!";
inline constexpr int loseCaptionBytes = sizeof loseCaption - 1;

// Font faces: the small font's, and the one of every big font.
// 楷书
inline constexpr char regularScriptFace[] = "\xBF\xAC\xCA\xE9";
inline constexpr int regularScriptFaceBytes = sizeof regularScriptFace - 1;
// 隶书
inline constexpr char clericalScriptFace[] = "\xC1\xA5\xCA\xE9";
inline constexpr int clericalScriptFaceBytes = sizeof clericalScriptFace - 1;
