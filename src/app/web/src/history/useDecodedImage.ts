// The source to draw for an image data URL. A large one becomes a blob URL whose bytes a worker
// decodes from Base64 and whose pixels img.decode() has ready, so neither step blocks the page;
// it is null until then. Small images, and a page without workers, use the data URL itself.
/// <reference types="vite/client" />
import { useEffect, useState } from 'react';
import ImageBytesWorker from './imageBytes.worker?worker&inline';

/** Data URLs shorter than this are drawn as they are. */
export const LARGE_IMAGE_URL_CHARS = 256 * 1024;

interface Decoded {
  from: string;
  src: string;
}

export function useDecodedImage(dataUrl: string | null): string | null {
  const direct =
    dataUrl !== null &&
    (dataUrl.length < LARGE_IMAGE_URL_CHARS ||
      typeof Worker === 'undefined' ||
      typeof URL.createObjectURL !== 'function');
  const [decoded, setDecoded] = useState<Decoded | null>(null);

  useEffect(() => {
    if (dataUrl === null || direct) return undefined;
    let current = true;
    let objectUrl: string | null = null;
    const show = (src: string) => {
      if (current) setDecoded({ from: dataUrl, src });
    };
    let worker: Worker;
    try {
      worker = new ImageBytesWorker();
    } catch {
      void Promise.resolve().then(() => show(dataUrl));
      return () => {
        current = false;
      };
    }
    const fallBack = () => {
      worker.terminate();
      show(dataUrl);
    };
    worker.onmessage = (event: MessageEvent<Blob | null>) => {
      worker.terminate();
      if (!current) return;
      if (!event.data) {
        fallBack();
        return;
      }
      const src = URL.createObjectURL(event.data);
      objectUrl = src;
      const image = new Image();
      image.src = src;
      // A picture that does not decode is drawn as the browser draws it.
      image.decode().then(
        () => show(src),
        () => show(src),
      );
    };
    worker.onerror = fallBack;
    worker.postMessage(dataUrl);
    return () => {
      current = false;
      worker.terminate();
      if (objectUrl !== null) URL.revokeObjectURL(objectUrl);
    };
  }, [dataUrl, direct]);

  if (dataUrl === null) return null;
  if (direct) return dataUrl;
  return decoded?.from === dataUrl ? decoded.src : null;
}
