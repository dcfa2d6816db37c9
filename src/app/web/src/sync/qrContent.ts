// The pairing link as a QR code: its UTF-8 bytes in byte mode, error correction L, the smallest
// version that holds them; drawn one unit per module, dark #000000 on light #FFFFFF, no quiet
// zone inside the image.
import { create } from 'qrcode';

export const QR_IMAGE_PX = 126;

export interface QrSymbol {
  /** Modules per side. */
  size: number;
  version: number;
  isDark: (row: number, column: number) => boolean;
}

export function qrSymbol(text: string): QrSymbol {
  const code = create([{ data: new TextEncoder().encode(text), mode: 'byte' }], { errorCorrectionLevel: 'L' });
  return {
    size: code.modules.size,
    version: code.version,
    isDark: (row, column) => code.modules.get(row, column) !== 0,
  };
}

/** The path of the dark modules, one unit square each, row by row. */
export function qrDarkPath(symbol: QrSymbol): string {
  const steps: string[] = [];
  for (let row = 0; row < symbol.size; row += 1) {
    for (let column = 0; column < symbol.size; column += 1) {
      if (symbol.isDark(row, column)) steps.push(`M${column} ${row}h1v1h-1z`);
    }
  }
  return steps.join('');
}
