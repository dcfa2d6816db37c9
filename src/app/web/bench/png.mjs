// Encodes 8-bit RGB pixels as a PNG data URL: the large images of the page benchmarks and of the
// page tests.
import { crc32, deflateSync } from 'node:zlib';

/**
 * `raw` holds the image's rows, each a filter byte followed by `width` RGB pixels (3 bytes);
 * `level` is the deflate level of the pixel data (0 stores it uncompressed).
 */
export function rgbPngDataUrl(width, height, raw, level) {
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${png.toString('base64')}`;
}
