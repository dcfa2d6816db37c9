// The clip the unlock dialog is open for. Opening it selects the clip and clears the error
// banner; the dialog is drawn while the clip is in the unfiltered list or is the loaded detail.
import { useCallback, useState } from 'react';
import { useBannerActions, useClipDetail, useClipList } from '../frame/pageContexts';

export function useUnlockTarget() {
  const { clips, selectClip } = useClipList();
  const { detail } = useClipDetail();
  const { clearError } = useBannerActions();
  const [unlockClipId, setUnlockClipId] = useState<number | null>(null);
  const openUnlock = useCallback(
    (id: number) => {
      selectClip(id);
      clearError();
      setUnlockClipId(id);
    },
    [selectClip, clearError],
  );
  const closeUnlock = useCallback(() => setUnlockClipId(null), []);
  const unlockClip =
    unlockClipId === null
      ? null
      : (clips.find((clip) => clip.id === unlockClipId) ?? (detail?.id === unlockClipId ? detail : null));
  return { unlockClip, openUnlock, closeUnlock };
}

export type UnlockTarget = ReturnType<typeof useUnlockTarget>;
