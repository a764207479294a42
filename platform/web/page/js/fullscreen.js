// The page in fullscreen (the Fullscreen API) and out again: what F11 and Alt+Enter do in the
// host, as they do in vod's window. Browsers allow it only just after the player's own input.
const stage = document.getElementById("stage");

export function toggleFullscreen() {
  const fullscreenElement = document.fullscreenElement ?? document.webkitFullscreenElement;
  if (fullscreenElement) {
    (document.exitFullscreen ?? document.webkitExitFullscreen)?.call(document)?.catch?.(() => {});
    return;
  }
  const request = stage.requestFullscreen ?? stage.webkitRequestFullscreen;
  // A refusal (no fullscreen here, or no input just before) leaves the page as it was.
  request?.call(stage, { navigationUI: "hide" })?.catch?.(() => {});
}
