// The error and success banners: a failure text stays until a later success clears it; a
// success text goes 3,200 ms after it last changed.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { errorText } from '../host/bridge';
import type { BannerActions, BannerTexts } from './pageContexts';

export const SUCCESS_BANNER_MS = 3200;

export interface Banners extends BannerTexts, BannerActions {
  /** How many failures have been shown so far; taken when a call starts. */
  errorMark: () => number;
  /** Clears the error banner unless a failure was shown after `mark` was taken. */
  clearErrorSince: (mark: number) => void;
}

export function useBanners(): Banners {
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');
  const failures = useRef(0);

  useEffect(() => {
    if (success === '') return undefined;
    const timer = window.setTimeout(() => setSuccess(''), SUCCESS_BANNER_MS);
    return () => window.clearTimeout(timer);
  }, [success]);

  const showError = useCallback((failure: unknown) => {
    failures.current += 1;
    setError(errorText(failure));
  }, []);
  const showSuccess = useCallback((text: string) => {
    setError('');
    setSuccess(text);
  }, []);
  const clearError = useCallback(() => setError(''), []);
  const errorMark = useCallback(() => failures.current, []);
  const clearErrorSince = useCallback((mark: number) => {
    if (failures.current === mark) setError('');
  }, []);

  return useMemo(
    () => ({ errorText: error, successText: success, showError, showSuccess, clearError, errorMark, clearErrorSince }),
    [error, success, showError, showSuccess, clearError, errorMark, clearErrorSince],
  );
}
