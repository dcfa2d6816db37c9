// The pairing link's QR code: a 126-pixel square vector image in a white frame whose 7-pixel
// margin is the quiet zone.
import { useMemo } from 'react';
import { QR_IMAGE_PX, qrDarkPath, qrSymbol } from './qrContent';

export function PairingQrCode({ uri }: { uri: string }) {
  const drawn = useMemo(() => {
    const symbol = qrSymbol(uri);
    return { size: symbol.size, path: qrDarkPath(symbol) };
  }, [uri]);
  return (
    <div className="qr-frame">
      <svg
        className="qr-image"
        width={QR_IMAGE_PX}
        height={QR_IMAGE_PX}
        viewBox={`0 0 ${drawn.size} ${drawn.size}`}
        shapeRendering="crispEdges"
        role="img"
        aria-label="Pairing QR code"
      >
        <rect width={drawn.size} height={drawn.size} fill="#FFFFFF" />
        <path d={drawn.path} fill="#000000" />
      </svg>
    </div>
  );
}
