// The "Transform & Copy" menu opened by a right click on a row, in the History table and in the
// compact popup: only unlocked rows that are not images open it, and they become the selection.
import { useCallback, useState } from 'react';
import { useClipList } from '../frame/pageContexts';
import type { ClipListItem } from '../model/records';
import { transformMenuPosition } from './placement';
import type { TransformId } from './textTransforms';
import { TransformMenu } from './TransformMenu';

interface TransformTarget {
  clipId: number;
  left: number;
  top: number;
}

export function useRowTransformMenu() {
  const { selectClip } = useClipList();
  const [target, setTarget] = useState<TransformTarget | null>(null);
  /** Opens the menu at the pointer position (x, y) in the window. */
  const openAt = useCallback(
    (clip: ClipListItem, x: number, y: number) => {
      if (clip.isLocked || clip.contentType === 'image') return;
      selectClip(clip.id);
      setTarget({ clipId: clip.id, ...transformMenuPosition(x, y, window.innerWidth, window.innerHeight) });
    },
    [selectClip],
  );
  const close = useCallback(() => setTarget(null), []);
  return { target, openAt, close };
}

interface RowTransformMenuProps {
  target: TransformTarget | null;
  onClose: () => void;
  onChoose: (clipId: number, transform: TransformId) => Promise<void>;
}

export function RowTransformMenu({ target, onClose, onChoose }: RowTransformMenuProps) {
  if (!target) return null;
  return (
    <TransformMenu
      left={target.left}
      top={target.top}
      onClose={onClose}
      onChoose={(transform) => void onChoose(target.clipId, transform)}
    />
  );
}
