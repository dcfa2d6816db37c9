// The detail panel's own commands with their busy marks: save to a file, text recognition and
// the two unlocks of the unlock dialog. Star, lock and delete are the History view's.
import { useCallback, useState } from 'react';
import { exportClip, extractTextFromImage, setClipLock, unlockClipBiometric } from '../host/commands';
import { errorText } from '../host/bridge';
import { revealItemInDir, saveFileDialog } from '../host/framework';
import { useBannerActions, useListQuery } from '../frame/pageContexts';
import { useBusyRunner } from '../frame/useBusyRunner';
import type { ClipDetail } from '../model/records';
import { saveDialogOptions, saveSuccessText } from './detailRules';

export interface DetailBusy {
  saving: boolean;
  recognizing: boolean;
  passwordUnlock: boolean;
  biometricUnlock: boolean;
}

const IDLE: DetailBusy = { saving: false, recognizing: false, passwordUnlock: false, biometricUnlock: false };

export function useDetailActions() {
  const { busy, run } = useBusyRunner(IDLE);
  const { showSuccess } = useBannerActions();
  const { requestListRefresh } = useListQuery();
  const [recognized, setRecognized] = useState<string | null>(null);

  const saveToFile = (detail: ClipDetail) =>
    run({ saving: true }, async () => {
      const path = await saveFileDialog(saveDialogOptions(detail));
      if (path === null) return;
      const written = await exportClip(detail.id, path);
      await revealItemInDir(written);
      showSuccess(saveSuccessText(detail.contentType));
    });

  const recognize = (id: number) => {
    setRecognized(null);
    return run({ recognizing: true }, async () => {
      try {
        setRecognized(await extractTextFromImage(id));
      } catch (error) {
        setRecognized(`OCR Error: ${errorText(error)}`);
      }
    });
  };

  /** Resolves true when the clip was unlocked; a failure is in the error banner. */
  const unlockWithPassword = useCallback(
    async (id: number, password: string) => {
      let unlocked = false;
      await run({ passwordUnlock: true }, async () => {
        showSuccess(await setClipLock(id, false, password));
        unlocked = true;
        requestListRefresh();
      });
      return unlocked;
    },
    [run, showSuccess, requestListRefresh],
  );

  const unlockWithBiometric = useCallback(
    async (id: number) => {
      let unlocked = false;
      await run({ biometricUnlock: true }, async () => {
        showSuccess(await unlockClipBiometric(id));
        unlocked = true;
        requestListRefresh();
      });
      return unlocked;
    },
    [run, showSuccess, requestListRefresh],
  );

  const clearRecognized = useCallback(() => setRecognized(null), []);

  return { busy, recognized, clearRecognized, saveToFile, recognize, unlockWithPassword, unlockWithBiometric };
}

export type DetailActions = ReturnType<typeof useDetailActions>;
