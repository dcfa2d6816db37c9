// The panel beside the clip table: the loaded detail's actions (save, lock or unlock, star,
// delete), its facts block and its preview (image, link, rich text or long text), or the
// empty-state text while no detail is loaded.
import { useMemo, useState, type ReactNode, type RefObject } from 'react';
import {
  useBannerActions,
  useClipDetail,
  useClipList,
  useSettings,
  useTexts,
  useWindowState,
} from '../frame/pageContexts';
import { StorageKey, readStored, writeStored } from '../frame/storage';
import { useStoreChange } from '../frame/valueStore';
import type { ClipDetail } from '../model/records';
import { formatByteSize, longTextView, textBlocks } from './detailRules';
import { EyeIcon, EyeOffIcon, TrashIcon } from './icons';
import { HeldButton } from './HeldButton';
import { ImageViewer } from './ImageViewer';
import { LINK_SCHEME, sanitize_rich_text_html } from './richText';
import { formatSavedTime } from './savedTime';
import type { HistoryActions } from './useHistoryActions';
import type { DetailActions } from './useDetailActions';
import { useDecodedImage } from './useDecodedImage';
import { useLongText, type LongTextState } from './useLongText';
import { useResetOnChange } from './useResetOnChange';
import { useScrollToTop } from './useScrollToTop';

interface DetailPanelProps {
  history: HistoryActions;
  actions: DetailActions;
  deleteButtonRef: RefObject<HTMLButtonElement | null>;
  onDelete: (id: number) => void;
  onUnlock: (id: number) => void;
}

function LongText({ state }: { state: LongTextState }) {
  const view = longTextView(state.text, state.expanded, state.wholeLength);
  const blocks = useMemo(() => textBlocks(view.shown), [view.shown]);
  return (
    <>
      <div className="long-text">
        {blocks.map((block, index) => (
          <div key={index} className="long-text-block">
            {block}
          </div>
        ))}
      </div>
      {view.button && (
        <button type="button" className="toolbar-button load-full" disabled={state.loading} onClick={state.toggle}>
          {view.button}
        </button>
      )}
    </>
  );
}

function Facts({ detail }: { detail: ClipDetail }) {
  const { texts } = useTexts();
  const showOrigin = useSettings().saved.appOriginTrackingEnabled && !!detail.copiedFromApp;
  const fact = (label: string, value: ReactNode) => (
    <div className="detail-fact">
      <dt>{label}</dt>
      <dd>{value}</dd>
    </div>
  );
  return (
    <dl className="detail-meta">
      {fact(texts.saved, formatSavedTime(detail.createdAt))}
      {fact(texts.size, formatByteSize(detail.byteSize))}
      {fact(texts.source, detail.sourceId ? texts.sourceHistory : texts.sourceMonitor)}
      {!!detail.imageWidth &&
        !!detail.imageHeight &&
        fact(texts.dimensions, `${detail.imageWidth} x ${detail.imageHeight}`)}
      {showOrigin &&
        fact(
          'App Origin',
          <>
            {detail.copiedFromAppIcon && <img className="origin-icon" src={detail.copiedFromAppIcon} alt="" />}
            {detail.copiedFromApp}
          </>,
        )}
    </dl>
  );
}

export function DetailPanel({ history, actions, deleteButtonRef, onDelete, onUnlock }: DetailPanelProps) {
  const { texts } = useTexts();
  const { detail } = useClipDetail();
  const { clips, selected } = useClipList();
  const { shown: windowShown } = useWindowState();
  const [factsShown, setFactsShown] = useState(() => readStored(StorageKey.previewMetaVisible) === 'true');
  const { showError } = useBannerActions();
  const longText = useLongText(detail, showError);
  const [viewerOpen, setViewerOpen] = useState(false);
  const { attach: attachPreview, toTop: previewToTop } = useScrollToTop();

  // The recognition result is cleared when the viewer opens and drawn only inside it.
  const closeViewer = () => setViewerOpen(false);
  const openViewer = () => {
    actions.clearRecognized();
    setViewerOpen(true);
  };
  // A new selection folds the text, closes the viewer and puts the preview area back at its
  // top before the next frame; a new list selects in its commit, where no layout may be forced.
  useStoreChange(selected, () => {
    longText.fold();
    closeViewer();
    previewToTop();
  });
  useResetOnChange(windowShown, (shown) => {
    if (!shown) closeViewer();
  });

  const richHtml = detail?.richTextHtml;
  const locked = detail?.isLocked ?? true;
  const rich = useMemo(() => (locked ? '' : sanitize_rich_text_html(richHtml)), [locked, richHtml]);
  const imageSrc = useDecodedImage(!locked && detail?.contentType === 'image' ? (detail.imageDataUrl ?? null) : null);

  const toggleFacts = () => {
    writeStored(StorageKey.previewMetaVisible, factsShown ? 'false' : 'true');
    setFactsShown(!factsShown);
  };

  if (!detail) {
    return (
      <aside className="detail-panel">
        <div className="panel-head">
          <h2>Preview</h2>
        </div>
        <p className="empty-text">
          {clips.length === 0 ? texts.emptyHistory : 'Select a row to inspect the full clipboard item.'}
        </p>
      </aside>
    );
  }

  const image = detail.contentType === 'image';
  const textBody = () =>
    rich !== '' ? (
      <div className="rich-preview" dangerouslySetInnerHTML={{ __html: rich }} />
    ) : (
      <LongText state={longText} />
    );

  let preview: ReactNode = null;
  if (detail.isLocked) {
    preview = (
      <div className="locked-state">
        <div className={image ? 'locked-placeholder image' : 'locked-placeholder text'} aria-hidden="true" />
        <strong className="locked-title">{texts.lockedClipTitle}</strong>
        <p className="locked-desc">{texts.lockedClipDesc}</p>
        <button type="button" className="primary-button" onClick={() => onUnlock(detail.id)}>
          {texts.unlockClip}
        </button>
      </div>
    );
  } else if (image && detail.imageDataUrl) {
    preview = (
      <button type="button" className="image-preview-button" title="Open image preview" onClick={openViewer}>
        {imageSrc !== null && <img src={imageSrc} alt={detail.textPreview} draggable={false} decoding="async" />}
        <span className="image-hint">Click to expand</span>
      </button>
    );
  } else if (detail.contentType === 'url' && detail.fullText) {
    const opens = LINK_SCHEME.test(detail.fullText.trim());
    preview = (
      <>
        <a className="detail-link" href={opens ? detail.fullText : undefined} target="_blank" rel="noreferrer">
          {detail.fullText}
        </a>
        {textBody()}
      </>
    );
  } else if (detail.contentType === 'text' && detail.fullText) {
    preview = textBody();
  }

  const lockTitle = detail.isLocked ? 'Unlock this sensitive clip' : 'Lock this clip behind the master password';
  const saveTitle = detail.isLocked
    ? 'Unlock this sensitive clip before saving it'
    : image
      ? 'Save image and reveal it in Explorer'
      : 'Save clip and reveal it in Explorer';

  return (
    <aside className="detail-panel">
      <div className="panel-head">
        <h2>Preview</h2>
        <button
          type="button"
          className={factsShown ? 'info-toggle on' : 'info-toggle'}
          aria-pressed={factsShown}
          aria-label={factsShown ? 'Hide preview details' : 'Show preview details'}
          title={factsShown ? 'Hide saved/source/size details' : 'Show saved/source/size details'}
          onClick={toggleFacts}
        >
          i
        </button>
      </div>
      <div className="detail-actions">
        <HeldButton
          className="toolbar-button"
          title={saveTitle}
          disabled={detail.isLocked}
          held={actions.busy.saving}
          onClick={() => void actions.saveToFile(detail)}
        >
          {actions.busy.saving ? texts.saving : texts.save}
        </HeldButton>
        <HeldButton
          className="toolbar-button"
          title={lockTitle}
          held={history.busy.lockId === detail.id}
          onClick={() => (detail.isLocked ? onUnlock(detail.id) : void history.lockClip(detail.id))}
        >
          {detail.isLocked ? <EyeOffIcon /> : <EyeIcon />} {detail.isLocked ? texts.unlock : texts.lock}
        </HeldButton>
        <HeldButton
          className="toolbar-button"
          held={history.busy.favoriteId === detail.id}
          onClick={() => void history.toggleFavorite(detail)}
        >
          {detail.isFavorite ? texts.starred : texts.star}
        </HeldButton>
        <HeldButton
          ref={deleteButtonRef}
          className="icon-button"
          title="Delete this clip from Tavrinel history"
          aria-label="Delete selected clip"
          held={history.busy.deleting}
          onClick={() => onDelete(detail.id)}
        >
          <TrashIcon />
        </HeldButton>
      </div>
      {factsShown && <Facts detail={detail} />}
      <div className="detail-preview" ref={attachPreview}>
        {preview}
      </div>
      {viewerOpen && !detail.isLocked && detail.imageDataUrl && imageSrc !== null && (
        <ImageViewer detail={detail} src={imageSrc} actions={actions} onClose={closeViewer} />
      )}
    </aside>
  );
}
