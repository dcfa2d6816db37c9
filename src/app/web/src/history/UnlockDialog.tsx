// The unlock dialog of one locked clip: master password, or Windows Hello when the settings
// enable it (started at once when the dialog opens). The compact popup's form keeps its texts
// in English and leaves out the selected-clip line.
import { useEffect, useRef, useState } from 'react';
import { useBannerActions, useTexts } from '../frame/pageContexts';
import type { ClipListItem } from '../model/records';
import { Modal } from './Modal';
import type { DetailActions } from './useDetailActions';

interface UnlockDialogProps {
  clip: Pick<ClipListItem, 'id' | 'contentType' | 'textPreview'>;
  biometricEnabled: boolean;
  actions: DetailActions;
  onClose: () => void;
  compact?: boolean;
}

const BLANK_PASSWORD = 'Enter the master password to unlock this clip.';
const COMPACT_TEXTS = {
  prompt: BLANK_PASSWORD,
  masterPassword: 'Master password',
  cancel: 'Cancel',
  unlock: 'Unlock',
  unlocking: 'Unlocking...',
};

export function UnlockDialog({ clip, biometricEnabled, actions, onClose, compact = false }: UnlockDialogProps) {
  const { texts } = useTexts();
  const dialogTexts = compact
    ? COMPACT_TEXTS
    : {
        prompt: texts.unlockClipPrompt(clip.contentType === 'image'),
        masterPassword: texts.unlockMasterPassword,
        cancel: texts.cancel,
        unlock: texts.unlockClipBtn,
        unlocking: texts.unlocking,
      };
  const { showError } = useBannerActions();
  const [password, setPassword] = useState('');
  const field = useRef<HTMLInputElement>(null);
  const { passwordUnlock, biometricUnlock } = actions.busy;
  const running = passwordUnlock || biometricUnlock;
  const started = useRef(false);

  const unlockWithBiometric = async () => {
    if (await actions.unlockWithBiometric(clip.id)) onClose();
  };

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    if (biometricEnabled) void unlockWithBiometric();
    else field.current?.select();
    // Only the opening of the dialog starts this.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const submit = async () => {
    if (password.trim() === '') {
      showError(BLANK_PASSWORD);
      return;
    }
    if (await actions.unlockWithPassword(clip.id, password)) onClose();
  };

  return (
    <Modal
      label={texts.unlockSensitiveClip}
      className="unlock-dialog"
      onDismiss={onClose}
      holdEscape={passwordUnlock}
      holdBackdrop={passwordUnlock}
    >
      <h3 className="modal-title">{texts.unlockSensitiveClip}</h3>
      <p className="modal-text">{dialogTexts.prompt}</p>
      <input
        ref={field}
        type="password"
        className="unlock-password"
        placeholder={dialogTexts.masterPassword}
        value={password}
        disabled={biometricUnlock}
        autoFocus={!biometricEnabled}
        onChange={(event) => setPassword(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== 'Enter') return;
          event.preventDefault();
          if (!running) void submit();
        }}
      />
      {!compact && (
        <p className="modal-clip">
          <strong>{texts.selectedClip}</strong> {clip.textPreview}
        </p>
      )}
      <div className="modal-actions">
        <button type="button" className="toolbar-button" disabled={running} onClick={onClose}>
          {dialogTexts.cancel}
        </button>
        {biometricEnabled && (
          <button
            type="button"
            className="toolbar-button"
            disabled={running}
            onClick={() => void unlockWithBiometric()}
          >
            {biometricUnlock ? texts.verifying : texts.windowsHello}
          </button>
        )}
        <button type="button" className="primary-button" disabled={running} onClick={() => void submit()}>
          {passwordUnlock ? dialogTexts.unlocking : dialogTexts.unlock}
        </button>
      </div>
    </Modal>
  );
}
