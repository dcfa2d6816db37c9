// The error and success banners: a failure text stays until a later success clears it; a
// success text goes 3,200 ms after it last changed.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { errorText } from '../host/bridge';
import type { BannerActions, BannerTexts } from './pageContexts';

export const SUCCESS_BANNER_MS = 3200;

export interface Banners extends BannerTexts, BannerActions {}

export function useBanners(): Banners {
  const [error, setError] = useState('');
  const [success, setSuccess] = useState('');

  useEffect(() => {
    if (success === '') return undefined;
    const timer = window.setTimeout(() => setSuccess(''), SUCCESS_BANNER_MS);
    return () => window.clearTimeout(timer);
  }, [success]);

  const showError = useCallback((failure: unknown) => setError(errorText(failure)), []);
  const showSuccess = useCallback((text: string) => {
    setError('');
    setSuccess(text);
  }, []);
  const clearError = useCallback(() => setError(''), []);

  return useMemo(
    () => ({ errorText: error, successText: success, showError, showSuccess, clearError }),
    [error, success, showError, showSuccess, clearError],
  );
}
