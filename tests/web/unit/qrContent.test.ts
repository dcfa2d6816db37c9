// The pairing QR code: it reads back as the link, byte mode with error correction L in the
// smallest version, and its path has one unit square per dark module.
import jsQR from 'jsqr';
import { create } from 'qrcode';
import { describe, expect, it } from 'vitest';
import { qrDarkPath, qrSymbol, type QrSymbol } from '../../../src/app/web/src/sync/qrContent';

const LINKS = [
  'tavrinel://192.168.1.20:9876?token=0123456789abcdef0123456789abcdef',
  'tavrinel://10.0.0.7:9876?token=AbC-_x',
  'tavrinel://[fe80::1]:9876?token=ümlaut-é',
];

/** The symbol as RGBA pixels, `scale` per module, with a four-module light quiet zone. */
function pixels(symbol: QrSymbol, scale = 4) {
  const side = (symbol.size + 8) * scale;
  const data = new Uint8ClampedArray(side * side * 4).fill(255);
  for (let row = 0; row < symbol.size; row += 1) {
    for (let column = 0; column < symbol.size; column += 1) {
      if (!symbol.isDark(row, column)) continue;
      for (let y = 0; y < scale; y += 1) {
        for (let x = 0; x < scale; x += 1) {
          const at = (((row + 4) * scale + y) * side + (column + 4) * scale + x) * 4;
          data.fill(0, at, at + 3);
        }
      }
    }
  }
  return { data, side };
}

describe('pairing QR code', () => {
  it.each(LINKS)('reads back as %s', (link) => {
    const { data, side } = pixels(qrSymbol(link));
    const read = jsQR(data, side, side);
    expect(read?.binaryData).toEqual([...new TextEncoder().encode(link)]);
  });

  it.each(LINKS)('is byte mode, level L, in the smallest version that holds %s', (link) => {
    const symbol = qrSymbol(link);
    const made = create([{ data: new TextEncoder().encode(link), mode: 'byte' }], { errorCorrectionLevel: 'L' });
    expect(made.segments.map((segment) => segment.mode.id)).toEqual(['Byte']);
    expect(made.errorCorrectionLevel.bit).toBe(1);
    expect(symbol.version).toBe(made.version);
    expect(symbol.size).toBe(made.version * 4 + 17);
    const smaller = () =>
      create([{ data: new TextEncoder().encode(link), mode: 'byte' }], {
        errorCorrectionLevel: 'L',
        version: made.version - 1,
      });
    if (made.version > 1) expect(smaller).toThrow();
  });

  it('draws one unit square per dark module, inside the symbol', () => {
    const symbol = qrSymbol(LINKS[0]);
    const squares = [...qrDarkPath(symbol).matchAll(/M(\d+) (\d+)h1v1h-1z/g)];
    let dark = 0;
    for (let row = 0; row < symbol.size; row += 1) {
      for (let column = 0; column < symbol.size; column += 1) if (symbol.isDark(row, column)) dark += 1;
    }
    expect(squares).toHaveLength(dark);
    for (const [, x, y] of squares) {
      expect(symbol.isDark(Number(y), Number(x))).toBe(true);
    }
  });
});
