// The two overlays of the compact popup, of which one is open at a time: the emoji keyboard,
// whose closing empties the search text, and the preview overlay of the selected clip.
import { useCallback, useState, type RefObject } from 'react';
import { useListQuery, useWindowState } from '../frame/pageContexts';
import { useResetOnChange } from '../history/useResetOnChange';
import { EMOJI_FOCUS_DELAY_MS } from './CompactSearchBar';

export function useCompactOverlays(searchInput: RefObject<HTMLInputElement | null>) {
  const { shown: windowShown } = useWindowState();
  const { dispatch } = useListQuery();
  const [emojiOpen, setEmojiOpen] = useState(false);
  const [category, setCategory] = useState(0);
  const [previewOpen, setPreviewOpen] = useState(false);

  const closeEmojiKeyboard = useCallback(() => {
    setEmojiOpen(false);
    dispatch({ type: 'search', text: '' });
  }, [dispatch]);
  const openEmojiKeyboard = () => {
    setEmojiOpen(true);
    setPreviewOpen(false);
    window.setTimeout(() => searchInput.current?.focus(), EMOJI_FOCUS_DELAY_MS);
  };
  const toggleEmojiKeyboard = () => (emojiOpen ? closeEmojiKeyboard() : openEmojiKeyboard());
  const closePreview = useCallback(() => setPreviewOpen(false), []);
  const togglePreview = () => {
    if (!previewOpen) setEmojiOpen(false);
    setPreviewOpen(!previewOpen);
  };

  // Showing or hiding the window closes the keyboard (the frame empties the search).
  useResetOnChange(windowShown, () => setEmojiOpen(false));

  return {
    emojiOpen,
    category,
    setCategory,
    previewOpen,
    closeEmojiKeyboard,
    toggleEmojiKeyboard,
    closePreview,
    togglePreview,
  };
}
