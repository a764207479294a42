// Glyphs at the canvas's own size. The program's glyph table holds the game's text at the
// field's own sizes. A picture drawn at the canvas's size needs other sizes: the program asks for
// them here, and they are drawn in the faces the table was made from, cut down to the game's
// characters (fonts/), into a coverage mask per glyph that the program blends as it blends its
// table's.
export const glyphs = {
  names: new Map(), // a table family -> the CSS family its file was loaded as
  metrics: new Map(), // a CSS family -> its ascent and descent per pixel of size
  context: null,
  mask: new Uint8Array(0), // the last glyph's
  // Takes the faces in before the program starts: fonts/faces.json's bytes (a family and a file
  // for each face) and each file's bytes by name.
  async load(json, files) {
    const faces = JSON.parse(new TextDecoder().decode(json));
    await Promise.all(faces.map(async (face, i) => {
      const name = `vod-face-${i}`;
      const font = new FontFace(name, files.get(face.file));
      await font.load();
      document.fonts.add(font);
      this.names.set(face.family, name);
    }));
  },
  drawing(name, size) {
    if (this.context === null) {
      this.context = document.createElement("canvas").getContext("2d", { willReadFrequently: true });
    }
    this.context.font = `${size}px "${name}"`;
    return this.context;
  },
  // The size in CSS pixels and the ascent of a CreateFontA height: a positive one is the
  // cell's (ascent and descent), a negative one the em's.
  sizeOf(name, height) {
    let per = this.metrics.get(name);
    if (per === undefined) {
      const measured = this.drawing(name, 100).measureText("\u4e2d");
      per = { ascent: measured.fontBoundingBoxAscent / 100,
              descent: measured.fontBoundingBoxDescent / 100 };
      this.metrics.set(name, per);
    }
    const size = height > 0 ? height / (per.ascent + per.descent) : height < 0 ? -height : 16;
    return { size, cell: Math.round(size * (per.ascent + per.descent)),
             ascent: Math.round(size * per.ascent) };
  },
  // The CSS family a table family was loaded as (the browser's own serif where the page has
  // none), and its size and cell height at a CreateFontA height.
  faceAt(family, height) {
    const name = this.names.get(family) ?? "serif";
    const { size, cell } = this.sizeOf(name, height);
    return { name, size, cell };
  },
  // The face's cell height and ascent at a CreateFontA height into heap[at], heap[at + 1]:
  // 1, or 0 when the page has no such face.
  open(family, height, heap, at) {
    const name = this.names.get(family);
    if (name === undefined) return 0;
    const { cell, ascent } = this.sizeOf(name, height);
    heap[at] = cell;
    heap[at + 1] = ascent;
    return 1;
  },
  // [advance, left, top, width, height] of one glyph; its coverage is left in mask.
  draw(family, height, codePoint) {
    const name = this.names.get(family);
    const { size } = this.sizeOf(name, height);
    const context = this.drawing(name, size);
    const text = String.fromCodePoint(codePoint);
    const measured = context.measureText(text);
    const left = Math.floor(-measured.actualBoundingBoxLeft);
    const top = Math.ceil(measured.actualBoundingBoxAscent);
    const width = Math.ceil(measured.actualBoundingBoxRight) - left;
    const depth = top + Math.ceil(measured.actualBoundingBoxDescent);
    const advance = Math.round(measured.width);
    if (width <= 0 || depth <= 0) {
      this.mask = new Uint8Array(0);
      return [advance, 0, 0, 0, 0];
    }
    const surface = context.canvas;
    if (surface.width < width || surface.height < depth) {
      surface.width = Math.max(surface.width, width);
      surface.height = Math.max(surface.height, depth);
      context.font = `${size}px "${name}"`; // a resized canvas forgets its state
    }
    context.clearRect(0, 0, width, depth);
    context.fillStyle = "#fff";
    context.fillText(text, -left, top);
    const pixels = context.getImageData(0, 0, width, depth).data;
    this.mask = new Uint8Array(width * depth);
    for (let i = 0; i < this.mask.length; ++i) this.mask[i] = pixels[4 * i + 3];
    return [advance, left, top, width, depth];
  },
};
