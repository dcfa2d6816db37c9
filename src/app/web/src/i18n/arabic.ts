// Arabic texts of the interface, one per key in table order; templates fill in their values.
// Counted nouns take the Arabic number forms: zero, one, two, 3–10, 11–99 and the rest.
import type { TextTable } from './textKeys';

interface CountForms {
  zero: string;
  one: string;
  two: string;
  few: (count: number) => string;
  many: (count: number) => string;
  other: (count: number) => string;
}

function counted(count: number, forms: CountForms): string {
  if (count === 0) return forms.zero;
  if (count === 1) return forms.one;
  if (count === 2) return forms.two;
  const rest = count % 100;
  if (rest >= 3 && rest <= 10) return forms.few(count);
  if (rest >= 11) return forms.many(count);
  return forms.other(count);
}

export const ARABIC_TEXTS: TextTable = {
  tabHistory: 'السجل',
  tabSettings: 'الإعدادات',
  tabAbout: 'حول',
  switchToStandard: 'قياسي',
  switchToCompact: 'مضغوط',
  switchingMode: 'جارٍ التبديل...',
  searchPlaceholder: 'ابحث في سجل الحافظة أو باسم التطبيق...',
  searchCompactPlaceholder: 'ابحث في المقاطع أو التطبيقات...',
  refreshHistory: 'تحديث السجل',
  refreshing: 'جارٍ التحديث...',
  copySelected: 'نسخ المحدد',
  copying: 'جارٍ النسخ...',
  pasteSelected: 'لصق المحدد',
  pasting: 'جارٍ اللصق...',
  pasteAsPlainText: 'لصق كنص عادي',
  clipboardHistory: 'سجل الحافظة',
  show: 'عرض',
  noClipSelected: 'لم يتم تحديد أي مقطع',
  selectedOf: (position, count) => `المحدد: ${position} من ${count}`,
  shownOf: (shown, total) => `المعروض: ${shown} من ${total}`,
  shownCount: (shown) => `المعروض: ${shown}`,
  filterAll: 'الكل',
  filterNonFav: 'غير المفضّلة',
  filterFav: 'المفضّلة',
  save: 'حفظ',
  saving: 'جارٍ الحفظ...',
  unlock: 'إلغاء القفل',
  lock: 'قفل',
  starred: '★ مفضّل',
  star: '☆ تفضيل',
  saved: 'تاريخ الحفظ',
  size: 'الحجم',
  source: 'المصدر',
  sourceHistory: 'سجل حافظة Windows',
  sourceMonitor: 'المراقبة المباشرة للحافظة',
  dimensions: 'الأبعاد',
  clickToExpand: 'انقر للتوسيع',
  lockedClipTitle: 'مقطع حساس مقفل',
  lockedClipDesc: 'هذا المقطع مخفي حتى تلغي قفله بكلمة المرور الرئيسية المحفوظة في الإعدادات.',
  unlockClip: 'إلغاء قفل المقطع',
  selectToInspect: 'حدد صفًا لعرض عنصر الحافظة كاملًا.',
  emptyHistory: 'سجل الحافظة فارغ حاليًا.',
  loadMore: (step) => `تحميل المزيد (${step})`,
  loadingMore: 'جارٍ التحميل...',
  selectClips: 'تحديد المقاطع',
  selected: (count) =>
    counted(count, {
      zero: 'لم يتم تحديد أي مقطع',
      one: 'مقطع واحد محدد',
      two: 'مقطعان محددان',
      few: (n) => `${n} مقاطع محددة`,
      many: (n) => `${n} مقطعًا محددًا`,
      other: (n) => `${n} مقطع محدد`,
    }),
  selectAll: 'تحديد الكل',
  mergeAndPaste: 'دمج ولصق',
  unfavorite: 'إزالة من المفضّلة',
  favorite: 'إضافة إلى المفضّلة',
  lockUnlocked: 'قفل غير المقفلة',
  lockLabel: 'قفل',
  unlockLocked: 'إلغاء قفل المقفلة',
  unlockLabel: 'إلغاء القفل',
  deleteSelected: 'حذف المحدد',
  exitSelection: 'خروج',
  desktopSettings: 'إعدادات سطح المكتب',
  ready: 'جاهز',
  loading: 'جارٍ التحميل...',
  settingsBackground: 'التشغيل في الخلفية',
  keepRunning: 'إبقاء Tavrinel قيد التشغيل في الخلفية',
  keepRunningDesc:
    'عند تشغيل هذا الخيار، يؤدي النقر على زر إغلاق النافذة إلى إخفاء Tavrinel في علبة النظام بدلًا من إنهائه.',
  settingsStartup: 'بدء التشغيل',
  launchOnStartup: 'تشغيل Tavrinel عند بدء تشغيل Windows',
  launchOnStartupDesc:
    'يبدأ Tavrinel مخفيًا في علبة النظام بعد تسجيل الدخول وينتظر اختصار لوحة المفاتيح الذي حددته بدلًا من فتح النافذة الكاملة.',
  startupDevNote: 'لا يمكن تجربة التشغيل عند تسجيل الدخول من خادم التطوير. ثبّت Tavrinel لتجربته.',
  settingsAppearance: 'المظهر',
  useDarkMode: 'استخدام الوضع الداكن',
  darkModeDesc:
    'يبدّل مظهر Tavrinel بين مظهر Windows الفاتح وسمة سطح مكتب أغمق. ويتبع شريط العنوان الوضع نفسه بعد الحفظ.',
  themeHint:
    'تغيّر السمات الجاهزة أدناه نمط واجهة التطبيق بالكامل، لا لون التمييز وحده. اختر واحدة وعاين تأثيرها مباشرةً، ثم احفظ الإعدادات للاحتفاظ بها بعد إعادة التشغيل.',
  settingsCompact: 'الوضع المضغوط',
  compactDesc:
    'يستبدل نافذة Tavrinel الكاملة بنافذة حافظة منبثقة صغيرة عائمة تظهر بالقرب من المؤشر عند الضغط على مفتاح الاختصار، تمامًا مثل Win+V المدمج في Windows. انقر على أيقونة التوسيع في رأس النافذة المضغوطة للعودة إلى الوضع القياسي.',
  switchToCompactMode: 'التبديل إلى الوضع المضغوط',
  switchToStandardMode: 'التبديل إلى الوضع القياسي',
  compactHint: 'يغيّر هذا تخطيط النافذة فورًا. سيستخدم اختصار لوحة المفاتيح وأيقونة علبة النظام الوضع النشط.',
  settingsPasteBehavior: 'سلوك اللصق',
  keepOpenAfterPaste: 'إبقاء Tavrinel مفتوحًا بعد اللصق',
  keepOpenAfterPasteDesc: 'بعد اختيار مقطع للصقه، يبقى Tavrinel مفتوحًا بدلًا من الاختفاء في علبة النظام فورًا.',
  settingsTextInsertionMethod: 'طريقة إدراج النص',
  textInsertionClipboardPaste: 'اللصق عبر الحافظة',
  textInsertionDirectTyping: 'الكتابة المباشرة',
  textInsertionHint:
    'يحافظ اللصق عبر الحافظة على السلوك الحالي ويمكنه الإبقاء على تنسيق النص المنسّق. أما الكتابة المباشرة فتتجاوز الحافظة وترسل نصًا عاديًا إلى التطبيق الهدف بمحاكاة ضغطات المفاتيح. تقتصر الكتابة المباشرة على 800 حرف في كل عملية لصق، وما يزيد على ذلك يُلصق تلقائيًا عبر الحافظة بالطريقة القياسية.',
  settingsAppOriginTracking: 'تتبّع التطبيق المصدر',
  trackAppOrigin: 'تتبّع مصدر نسخ المقاطع',
  trackAppOriginDesc:
    'يعرض أيقونة التطبيق المصدر بجانب كل مقطع. عند التمكين، يسجّل Tavrinel البرنامج الذي كان نشطًا عند النسخ ويعرض أيقونته في القائمة. يمكنك أيضًا البحث باسم التطبيق لتصفية المقاطع.',
  settingsThemeGallery: 'معرض السمات',
  themeGalleryHint: 'تتكيّف كل سمة جاهزة مع الوضعين الفاتح والداكن، وتغيّر إطار التطبيق ونعومته ولوحة ألوانه.',
  darkModeActive: 'الوضع الداكن نشط',
  lightModeActive: 'الوضع الفاتح نشط',
  settingsSensitiveClips: 'المقاطع الحساسة',
  enableSensitiveClips: 'تمكين حماية المقاطع الحساسة',
  enableSensitiveClipsDesc: 'تبقى المقاطع المقفلة مخفية في القائمة والمعاينة حتى تلغي قفلها بكلمة المرور الرئيسية.',
  autoLockClips: 'قفل كلمات المرور والرموز المميزة المنسوخة تلقائيًا',
  autoLockClipsDesc:
    'يكتشف Tavrinel ما يُرجّح أنه كلمات مرور أو رموز مميزة أو بيانات سرية، ثم يقفل هذه المقاطع الجديدة تلقائيًا. بعد إلغاء قفل مقطع، يبقى غير مقفل.',
  replaceMasterPassword: 'استبدال كلمة المرور الرئيسية',
  setMasterPassword: 'تعيين كلمة المرور الرئيسية',
  keepCurrentPassword: 'اتركه فارغًا للإبقاء على كلمة المرور الحالية',
  enterMasterPassword: 'أدخل كلمة مرور رئيسية جديدة',
  confirmMasterPassword: 'تأكيد كلمة المرور الرئيسية',
  retypeMasterPassword: 'أعد كتابة كلمة المرور الرئيسية',
  masterPasswordHint1: (stored) =>
    stored
      ? 'توجد كلمة مرور رئيسية محفوظة بالفعل. اترك الحقلين فارغين للإبقاء عليها، أو أدخل كلمة مرور جديدة لاستبدالها.'
      : 'تحتاج حماية المقاطع الحساسة إلى كلمة مرور رئيسية قبل أن يتمكن Tavrinel من قفل المقاطع أو إلغاء قفلها.',
  masterPasswordHint2:
    'يؤدي إيقاف الحماية إلى إيقاف القفل التلقائي للمقاطع الجديدة. أما المقاطع المقفلة بالفعل فتبقى مقفلة حتى تلغي قفلها.',
  unlockWithHello: 'إلغاء القفل باستخدام Windows Hello',
  unlockWithHelloDesc:
    'استخدم بصمة الإصبع أو الوجه أو رمز PIN عبر Windows Hello لإلغاء قفل المقاطع الحساسة بدلًا من كتابة كلمة المرور الرئيسية في كل مرة.',
  helloUnavailable: 'Windows Hello غير متوفر على هذا الجهاز.',
  settingsShortcut: 'اختصار لوحة المفاتيح',
  quickShortcutLabel: 'اختصار النافذة السريعة',
  shortcutHint:
    'استخدم تركيبات مثل Alt+Shift+V أو Ctrl+Alt+V أو Ctrl+Alt+Space. يفتح الاختصار Tavrinel فوق تطبيقك الحالي، حتى يتمكن «لصق المحدد» من إخفاء النافذة مجددًا وإعادة اللصق إلى النافذة نفسها.',
  currentShortcut: 'الاختصار المحفوظ حاليًا:',
  settingsTrayBehavior: 'سلوك علبة النظام',
  trayHint1:
    'انقر بزر الماوس الأيمن على أيقونة Tavrinel في علبة النظام لفتح النافذة السريعة أو فتح النافذة الكاملة أو إخفاء Tavrinel أو إنهائه تمامًا.',
  trayHint2:
    'يفتح الاختصار المحفوظ حاليًا النافذة العائمة السريعة. أصبح النقر المزدوج على صف أو الضغط على Enter في قائمة السجل ينفّذ «لصق المحدد».',
  settingsClipExpiry: 'انتهاء صلاحية المقاطع',
  autoDelete: 'حذف المقاطع القديمة تلقائيًا',
  autoDeleteDesc: 'يمكن لـ Tavrinel تنظيف المقاطع الأقدم غير المفضّلة تلقائيًا حتى لا يظل السجل المؤقت يتضخم بلا نهاية.',
  retentionWindow: 'مدة الاحتفاظ',
  expiryHint: 'يُحتفظ بالمقاطع المفضّلة. لا تنظّف قاعدة الاحتفاظ إلا المقاطع الأقدم غير المفضّلة.',
  settingsStorageLimit: 'حد تخزين المقاطع',
  maxClipsLabel: 'الحد الأقصى لعدد المقاطع المحتفظ بها',
  storageLimitHint:
    'عندما يتجاوز العدد الإجمالي للمقاطع هذا الحد، تُحذف أقدم المقاطع غير المفضّلة تلقائيًا لإفساح المجال للمقاطع الجديدة. تُحتسب المقاطع المفضّلة ضمن الإجمالي لكنها لا تُحذف أبدًا. اختر Keep All لعدم تعيين حد.',
  settingsHistoryBackup: 'النسخ الاحتياطي للسجل',
  historyBackupHint:
    'صدّر سجل Tavrinel بالكامل إلى ملف نسخة احتياطية، ثم استورده لاحقًا بعد إعادة التثبيت أو الانتقال إلى نسخة أخرى من التطبيق.',
  historyImportHint:
    'يحتفظ الاستيراد بالسجل الحالي. إذا كانت هناك مقاطع موجودة، تُدمج العناصر المستوردة وتُنقل إلى الأعلى بدلًا من مسح ما لديك.',
  exportAll: 'تصدير السجل بالكامل',
  exporting: 'جارٍ التصدير...',
  importBackup: 'استيراد نسخة احتياطية',
  importing: 'جارٍ الاستيراد...',
  settingsHistoryCleanup: 'تنظيف السجل',
  historyCleanupHint:
    'امسح سجل Tavrinel المحفوظ، وأعد تعيين الحافظة الحالية، وامسح سجل حافظة Windows عندما يسمح Windows بذلك.',
  clearHistory: 'مسح سجل الحافظة',
  clearing: 'جارٍ المسح...',
  revertChanges: 'التراجع عن التغييرات',
  resetDefault: 'استعادة الإعدادات الافتراضية',
  saveSettings: 'حفظ الإعدادات',
  settingsLanguage: 'اللغة',
  languageHint: 'اختر لغة العرض لواجهة Tavrinel.',
  mobileSyncTitle: 'المزامنة مع تطبيق الهاتف',
  androidApp: 'تطبيق Android',
  syncHint:
    'امسح رمز QR باستخدام تطبيق Tavrinel للهاتف لمزامنة الحافظة عبر Wi-Fi أو نقطة الاتصال، دون الحاجة إلى الإنترنت.',
  syncLoading: 'جارٍ التحميل…',
  syncConnected: 'متصل',
  syncOffline: 'الخادم غير متصل',
  syncStatus: 'الحالة',
  syncStatusRunning: 'قيد التشغيل',
  syncStatusStopped: 'متوقف',
  syncAddress: 'العنوان',
  syncPhones: 'الهواتف',
  syncPairingLink: 'رابط الاقتران',
  syncStart: 'بدء خادم المزامنة',
  syncStarting: 'جارٍ البدء…',
  syncRefresh: 'تحديث',
  syncRefreshing: 'جارٍ التحديث…',
  syncStop: 'إيقاف الخادم',
  syncStopping: 'جارٍ الإيقاف…',
  unlockSensitiveClip: 'إلغاء قفل مقطع حساس',
  unlockClipPrompt: (isImage) =>
    `أدخل كلمة المرور الرئيسية لـ Tavrinel لإظهار ${isImage ? 'هذه الصورة واستخدامها' : 'هذا المقطع واستخدامه'}.`,
  unlockMasterPassword: 'كلمة المرور الرئيسية',
  selectedClip: 'المقطع المحدد:',
  cancel: 'إلغاء',
  windowsHello: 'Windows Hello',
  verifying: 'جارٍ التحقق...',
  unlocking: 'جارٍ إلغاء القفل...',
  unlockClipBtn: 'إلغاء قفل المقطع',
  unlockSelectedClips: 'إلغاء قفل المقاطع المحددة',
  unlockSelectedPrompt: (count) =>
    `أدخل كلمة المرور الرئيسية لإلغاء قفل ${counted(count, {
      zero: 'أي مقطع مقفل محدد',
      one: 'المقطع المقفل المحدد',
      two: 'المقطعين المقفلين المحددين',
      few: (n) => `${n} مقاطع مقفلة محددة`,
      many: (n) => `${n} مقطعًا مقفلًا محددًا`,
      other: (n) => `${n} مقطع مقفل محدد`,
    })}.`,
  unlockingClips: 'جارٍ إلغاء القفل...',
  unlockClipsBtn: 'إلغاء قفل المقاطع',
  imagePreviewTitle: 'معاينة',
  pairingRequestTitle: 'طلب اقتران هاتف',
  pairingRequestDesc: 'يحاول جهاز الاتصال لمزامنة الحافظة الخاصة به.',
  approve: 'موافقة',
  working: 'جارٍ المعالجة...',
  reject: 'رفض',
  aboutTitle: 'حول Tavrinel',
  aboutDesc:
    'يحتفظ Tavrinel بسجل دائم لحافظة Windows مع بحث سريع ومعاينة للصور ووصول من علبة النظام ولصق فوري في التطبيق الذي كنت تعمل فيه.',
  aboutDeveloper: 'المطوّر',
  aboutTheme: 'السمة',
  aboutShortcut: 'الاختصار',
  aboutBackground: 'التشغيل في الخلفية',
  aboutStartup: 'بدء التشغيل',
  aboutEnabled: 'ممكّن',
  aboutDisabled: 'معطّل',
  aboutDonate: 'ادعمنا',
  aboutDonateDesc: 'Tavrinel مجاني. تبرع صغير يساعد على استمرار تطويره.',
  aboutContact: 'تواصل معنا',
  aboutContactDesc: 'لديك سؤال أو فكرة أو خطأ تريد الإبلاغ عنه؟ راسلنا.',
  aboutMoreApps: 'المزيد من التطبيقات',
  supportPopoutTitle: 'استخدام Tavrinel مجاني.',
  supportPopoutDesc: 'إذا كان Tavrinel يوفر وقتك، فإن تبرعًا صغيرًا يساعد على استمرار صيانته وإبقائه مجانيًا للجميع.',
  supportPopoutAction: 'تبرّع',
  supportPopoutRate: 'قيّمه في Microsoft Store',
  footerSettings: (enabled) => (enabled ? 'وضع الخلفية ممكّن' : 'وضع الخلفية معطّل'),
  footerAbout: (version) => `Tavrinel v${version}`,
  footerLoading: 'جارٍ تحميل تفاصيل التطبيق',
  resolvingDb: 'جارٍ تحديد مسار قاعدة البيانات المحلية...',
  copyDbPath: 'نسخ مسار قاعدة البيانات',
  dark: 'داكن',
  light: 'فاتح',
  compactFooterClips: (count) =>
    counted(count, {
      zero: 'لا توجد مقاطع',
      one: 'مقطع واحد',
      two: 'مقطعان',
      few: (n) => `${n} مقاطع`,
      many: (n) => `${n} مقطعًا`,
      other: (n) => `${n} مقطع`,
    }),
  compactFooterPreviewHint: 'مفتاح المسافة للمعاينة',
};
