// The toast region near the top right corner: the error banner above the success banner,
// present only while one of them has text.

export function BannerRegion({ errorText, successText }: { errorText: string; successText: string }) {
  if (errorText === '' && successText === '') return null;
  return (
    <div className="toast-region">
      {errorText !== '' && (
        <div className="error-banner" role="alert">
          {errorText}
        </div>
      )}
      {successText !== '' && (
        <div className="success-banner" role="status">
          {successText}
        </div>
      )}
    </div>
  );
}
