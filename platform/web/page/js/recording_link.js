// A recording as a link: the page's address with "#replay=" and the recording in its fragment,
// the recording's text compressed with raw deflate (RFC 1951, the browser's CompressionStream)
// and written in base64url (RFC 4648's URL-safe alphabet) without padding. A link is input from
// anyone: it is bounded before it is unpacked (maxLinkCharacters) and as it is unpacked
// (maxRecordingBytes, counted piece by piece), its alphabet is checked, and what it unpacks to
// is handed to the program as bytes, which reads it with record::ReadRecording and nothing else.

export const fragmentKey = "#replay=";
// Chromium takes addresses up to 2 MiB long: a recording's link payload is bounded a little below
// that. A minute of play takes some 4 to 7 KB of it.
export const maxLinkCharacters = 2000000;
// What a recording may be at most, as platform/record/recording.h has it (maxRecordingBytes): the
// program refuses anything longer too.
export const maxRecordingBytes = 4 * 1024 * 1024;
// The link is unpacked a piece at a time: raw deflate makes at most 1032 bytes of a byte, so the
// count never gets much past the bound before it is seen.
const pieceBytes = 1024;

// Why a link cannot be replayed, in English (the page says it with a Chinese headline).
export class LinkRefusal extends Error {}

const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const alphabetValues = (() => {
  const values = new Int8Array(128).fill(-1);
  for (let i = 0; i < alphabet.length; ++i) values[alphabet.charCodeAt(i)] = i;
  return values;
})();

function toBase64url(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 3) {
    const word = (bytes[i] << 16) | ((bytes[i + 1] ?? 0) << 8) | (bytes[i + 2] ?? 0);
    const characters = Math.min(bytes.length - i, 3) + 1;
    for (let k = 0; k < characters; ++k) text += alphabet[(word >> (18 - 6 * k)) & 63];
  }
  return text;
}

// The bytes a base64url text (without padding) stands for; null for any other text.
function fromBase64url(text) {
  if (text.length % 4 === 1) return null;
  const bytes = new Uint8Array(Math.floor((text.length * 3) / 4));
  let word = 0;
  let bits = 0;
  let at = 0;
  for (let i = 0; i < text.length; ++i) {
    const code = text.charCodeAt(i);
    const value = code < 128 ? alphabetValues[code] : -1;
    if (value < 0) return null;
    word = (word << 6) | value;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes[at++] = (word >> bits) & 255;
      word &= (1 << bits) - 1;
    }
  }
  // The bits left over are the padding of the last character: zero in the one written form.
  return word === 0 ? bytes : null;
}

async function compress(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function joined(chunks, length) {
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

// The bytes raw deflate data unpacks to, maxRecordingBytes at most. The data goes in a piece at a
// time, and each piece's output is counted as it comes, so that a small link that unpacks to a
// great deal is stopped at the bound.
async function decompress(data) {
  let stream;
  try {
    stream = new DecompressionStream("deflate-raw");
  } catch {
    throw new LinkRefusal("This browser cannot unpack a recording's link.");
  }
  const writer = stream.writable.getWriter();
  const reader = stream.readable.getReader();
  let stopped = false;
  const feeding = (async () => {
    for (let at = 0; at < data.length && !stopped; at += pieceBytes) {
      await writer.write(data.subarray(at, at + pieceBytes));
    }
    if (!stopped) await writer.close();
  })();
  feeding.catch(() => {}); // a failure to unpack is the reader's too
  const chunks = [];
  let length = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > maxRecordingBytes) {
        throw new LinkRefusal(`Its recording is too large: more than ${maxRecordingBytes} bytes.`);
      }
      chunks.push(value);
    }
  } catch (error) {
    stopped = true;
    reader.cancel().catch(() => {});
    writer.abort().catch(() => {});
    if (error instanceof LinkRefusal) throw error;
    throw new LinkRefusal("The link is damaged or cut short: its recording does not unpack.");
  }
  return joined(chunks, length);
}

// A recording's link payload (what follows fragmentKey), made from its text's bytes: null where
// it would be longer than a link may be, or where the browser cannot compress.
export async function linkPayload(bytes) {
  try {
    const payload = toBase64url(await compress(bytes));
    return payload.length <= maxLinkCharacters ? payload : null;
  } catch {
    return null;
  }
}

// The recording a payload holds, as bytes, or a LinkRefusal saying why there is none.
export async function recordingIn(payload) {
  if (payload.length > maxLinkCharacters) {
    throw new LinkRefusal(`The link is too long: more than ${maxLinkCharacters} characters.`);
  }
  const data = fromBase64url(payload);
  if (data === null) {
    throw new LinkRefusal("The link is damaged: it holds characters a recording's link does not.");
  }
  return decompress(data);
}

// The payload of a page address's fragment (location.hash), or null for one that is not a link
// to a recording.
export function payloadIn(fragment) {
  return fragment.startsWith(fragmentKey) ? fragment.slice(fragmentKey.length) : null;
}

// The page's own address with a recording's payload.
export function linkTo(payload) {
  return `${location.origin}${location.pathname}${fragmentKey}${payload}`;
}
