// The unlock dialog of the clip that useUnlockTarget holds, while there is one, with Windows
// Hello as the saved settings allow.
import { useSettings } from '../frame/pageContexts';
import { UnlockDialog } from './UnlockDialog';
import type { DetailActions } from './useDetailActions';
import type { UnlockTarget } from './useUnlockTarget';

interface ClipUnlockDialogProps {
  unlock: UnlockTarget;
  actions: DetailActions;
  /** The compact popup's form. */
  compact?: boolean;
}

export function ClipUnlockDialog({ unlock, actions, compact }: ClipUnlockDialogProps) {
  const biometricEnabled = useSettings().saved.windowsBiometricEnabled;
  const clip = unlock.unlockClip;
  if (!clip) return null;
  return (
    <UnlockDialog
      key={clip.id}
      clip={clip}
      biometricEnabled={biometricEnabled}
      actions={actions}
      onClose={unlock.closeUnlock}
      compact={compact}
    />
  );
}
