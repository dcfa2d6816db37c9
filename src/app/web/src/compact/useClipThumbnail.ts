// Asks for an unlocked image row's picture once it is drawn, and again when its id, type or lock
// changes; a reply for a row that has gone or changed is dropped, a failure only logged.
import { useEffect, useState } from 'react';
import { getClipImageDataUrl } from '../host/commands';
import type { ClipListItem } from '../model/records';

export function useClipThumbnail(clip: Pick<ClipListItem, 'id' | 'contentType' | 'isLocked'>): string | null {
  const wanted = clip.contentType === 'image' && !clip.isLocked;
  const key = `${clip.id}:${clip.contentType}:${clip.isLocked}`;
  const [thumbnail, setThumbnail] = useState<{ key: string; url: string } | null>(null);

  useEffect(() => {
    if (!wanted) return undefined;
    let current = true;
    getClipImageDataUrl(clip.id).then(
      (url) => {
        if (current && typeof url === 'string' && url !== '') setThumbnail({ key, url });
      },
      (error: unknown) => {
        if (current) console.error(error);
      },
    );
    return () => {
      current = false;
    };
  }, [wanted, key, clip.id]);

  return wanted && thumbnail?.key === key ? thumbnail.url : null;
}
