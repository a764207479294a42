// The browser's storage, where the page keeps what outlives a run (the best score, the last runs'
// recordings): localStorage, or null where it is turned off or refuses to keep anything. What is
// kept there never costs the game: a storage that is missing or full is passed over in silence.

export function storage() {
  try {
    const probe = "vod.storage-works";
    localStorage.setItem(probe, "1");
    localStorage.removeItem(probe);
    return localStorage;
  } catch {
    return null;
  }
}
