// The glyph of each node icon name: the lucide icon module of the same name
// in kebab case, or the glyph that took over an older name. Names that lucide
// now only re-exports are imported from the module that holds the drawing,
// since only that module carries the element list.
import * as StarGlyph from 'lucide-react/icons/star';
import * as HeartGlyph from 'lucide-react/icons/heart';
import * as ThumbsUpGlyph from 'lucide-react/icons/thumbs-up';
import * as ThumbsDownGlyph from 'lucide-react/icons/thumbs-down';
import * as FlagGlyph from 'lucide-react/icons/flag';
import * as BookmarkGlyph from 'lucide-react/icons/bookmark';
import * as BellGlyph from 'lucide-react/icons/bell';
import * as ClockGlyph from 'lucide-react/icons/clock';
import * as CalendarGlyph from 'lucide-react/icons/calendar';
import * as ZapGlyph from 'lucide-react/icons/zap';
import * as TargetGlyph from 'lucide-react/icons/target';
import * as AwardGlyph from 'lucide-react/icons/award';
import * as TrophyGlyph from 'lucide-react/icons/trophy';
import * as CrownGlyph from 'lucide-react/icons/crown';
import * as FlameGlyph from 'lucide-react/icons/flame';
import * as LightbulbGlyph from 'lucide-react/icons/lightbulb';
import * as RocketGlyph from 'lucide-react/icons/rocket';
import * as BugGlyph from 'lucide-react/icons/bug';
import * as ShieldGlyph from 'lucide-react/icons/shield';
import * as LockGlyph from 'lucide-react/icons/lock';
import * as UnlockGlyph from 'lucide-react/icons/lock-open';
import * as EyeGlyph from 'lucide-react/icons/eye';
import * as EyeOffGlyph from 'lucide-react/icons/eye-off';
import * as CheckGlyph from 'lucide-react/icons/check';
import * as XGlyph from 'lucide-react/icons/x';
import * as AlertTriangleGlyph from 'lucide-react/icons/triangle-exclamation-point';
import * as AlertCircleGlyph from 'lucide-react/icons/circle-exclamation-point';
import * as InfoGlyph from 'lucide-react/icons/info';
import * as HelpCircleGlyph from 'lucide-react/icons/circle-question-mark';
import * as MessageCircleGlyph from 'lucide-react/icons/message-circle';
import * as MailGlyph from 'lucide-react/icons/mail';
import * as PhoneGlyph from 'lucide-react/icons/phone';
import * as MapPinGlyph from 'lucide-react/icons/map-pin';
import * as HomeGlyph from 'lucide-react/icons/house';
import * as BuildingGlyph from 'lucide-react/icons/building';
import * as UserGlyph from 'lucide-react/icons/user';
import * as UsersGlyph from 'lucide-react/icons/users';
import * as UserCheckGlyph from 'lucide-react/icons/user-check';
import * as SettingsGlyph from 'lucide-react/icons/settings';
import * as WrenchGlyph from 'lucide-react/icons/wrench';
import * as HammerGlyph from 'lucide-react/icons/hammer';
import * as CpuGlyph from 'lucide-react/icons/cpu';
import * as DatabaseGlyph from 'lucide-react/icons/database';
import * as ServerGlyph from 'lucide-react/icons/server';
import * as CloudGlyph from 'lucide-react/icons/cloud';
import * as WifiGlyph from 'lucide-react/icons/wifi';
import * as GlobeGlyph from 'lucide-react/icons/globe';
import * as LinkGlyph from 'lucide-react/icons/link';
import * as PaperclipGlyph from 'lucide-react/icons/paperclip';
import * as FileGlyph from 'lucide-react/icons/file';
import * as FileTextGlyph from 'lucide-react/icons/file-text';
import * as FolderGlyph from 'lucide-react/icons/folder';
import * as FolderOpenGlyph from 'lucide-react/icons/folder-open';
import * as ImageGlyph from 'lucide-react/icons/image';
import * as CameraGlyph from 'lucide-react/icons/camera';
import * as VideoGlyph from 'lucide-react/icons/video';
import * as MusicGlyph from 'lucide-react/icons/eighth-notes';
import * as PlayCircleGlyph from 'lucide-react/icons/circle-play';
import * as PauseCircleGlyph from 'lucide-react/icons/circle-pause';
import * as StopCircleGlyph from 'lucide-react/icons/circle-stop';
import * as BarChartGlyph from 'lucide-react/icons/chart-no-axes-column-increasing';
import * as PieChartGlyph from 'lucide-react/icons/chart-pie';
import * as TrendingUpGlyph from 'lucide-react/icons/trending-up';
import * as TrendingDownGlyph from 'lucide-react/icons/trending-down';
import * as ActivityGlyph from 'lucide-react/icons/activity';
import * as DollarSignGlyph from 'lucide-react/icons/dollar-sign';
import * as CreditCardGlyph from 'lucide-react/icons/credit-card';
import * as ShoppingCartGlyph from 'lucide-react/icons/shopping-cart';
import * as PackageGlyph from 'lucide-react/icons/package';
import * as TruckGlyph from 'lucide-react/icons/truck';
import * as PlaneGlyph from 'lucide-react/icons/plane';
import * as CarGlyph from 'lucide-react/icons/car';
import * as BikeGlyph from 'lucide-react/icons/person-cycling';
import * as TrainGlyph from 'lucide-react/icons/tram-front';
import * as ShipGlyph from 'lucide-react/icons/ship';
import * as SunGlyph from 'lucide-react/icons/sun';
import * as MoonGlyph from 'lucide-react/icons/moon';
import * as CloudRainGlyph from 'lucide-react/icons/cloud-rain';
import * as SnowflakeGlyph from 'lucide-react/icons/snowflake';
import * as DropletsGlyph from 'lucide-react/icons/droplets';
import * as TreePineGlyph from 'lucide-react/icons/tree-pine';
import * as LeafGlyph from 'lucide-react/icons/leaf';
import * as Flower2Glyph from 'lucide-react/icons/flower-2';
import * as AppleGlyph from 'lucide-react/icons/apple';
import * as CoffeeGlyph from 'lucide-react/icons/coffee';
import * as UtensilsGlyph from 'lucide-react/icons/utensils';
import * as WineGlyph from 'lucide-react/icons/wine';
import * as CigaretteGlyph from 'lucide-react/icons/cigarette';
import * as PillGlyph from 'lucide-react/icons/pill';
import * as StethoscopeGlyph from 'lucide-react/icons/stethoscope';
import * as HeadphonesGlyph from 'lucide-react/icons/headphones';
import * as SpeakerGlyph from 'lucide-react/icons/speaker';
import * as MicGlyph from 'lucide-react/icons/mic';
import * as Volume2Glyph from 'lucide-react/icons/volume-2';
import * as RadioGlyph from 'lucide-react/icons/radio';
import * as MonitorGlyph from 'lucide-react/icons/monitor';
import * as SmartphoneGlyph from 'lucide-react/icons/smartphone';
import * as TabletGlyph from 'lucide-react/icons/tablet';
import * as WatchGlyph from 'lucide-react/icons/watch';
import * as BatteryGlyph from 'lucide-react/icons/battery';
import * as PlugGlyph from 'lucide-react/icons/plug';
import * as PrinterGlyph from 'lucide-react/icons/printer';
import * as ScanGlyph from 'lucide-react/icons/scan';
import * as QrCodeGlyph from 'lucide-react/icons/qr-code';
import * as FingerprintGlyph from 'lucide-react/icons/fingerprint-pattern';
import * as KeyGlyph from 'lucide-react/icons/key';
import * as Trash2Glyph from 'lucide-react/icons/trash';
import * as ArchiveGlyph from 'lucide-react/icons/archive';
import * as SendGlyph from 'lucide-react/icons/send';
import * as DownloadGlyph from 'lucide-react/icons/download';
import * as UploadGlyph from 'lucide-react/icons/upload';
import * as RefreshCwGlyph from 'lucide-react/icons/refresh-cw';
import * as RotateCcwGlyph from 'lucide-react/icons/rotate-ccw';
import * as CopyGlyph from 'lucide-react/icons/copy';
import * as ScissorsGlyph from 'lucide-react/icons/scissors';
import * as PenToolGlyph from 'lucide-react/icons/pen-tool';
import * as BrushGlyph from 'lucide-react/icons/brush';
import * as PaletteGlyph from 'lucide-react/icons/palette';
import * as LayersGlyph from 'lucide-react/icons/layers';
import * as LayoutGlyph from 'lucide-react/icons/panels-top-left';
import type { IconModule } from './iconModule';

/** The 120 node icon names in picker order, with their glyph modules. */
export const nodeIconGlyphs: ReadonlyArray<readonly [name: string, glyph: IconModule]> = [
  ['Star', StarGlyph as IconModule],
  ['Heart', HeartGlyph as IconModule],
  ['ThumbsUp', ThumbsUpGlyph as IconModule],
  ['ThumbsDown', ThumbsDownGlyph as IconModule],
  ['Flag', FlagGlyph as IconModule],
  ['Bookmark', BookmarkGlyph as IconModule],
  ['Bell', BellGlyph as IconModule],
  ['Clock', ClockGlyph as IconModule],
  ['Calendar', CalendarGlyph as IconModule],
  ['Zap', ZapGlyph as IconModule],
  ['Target', TargetGlyph as IconModule],
  ['Award', AwardGlyph as IconModule],
  ['Trophy', TrophyGlyph as IconModule],
  ['Crown', CrownGlyph as IconModule],
  ['Flame', FlameGlyph as IconModule],
  ['Lightbulb', LightbulbGlyph as IconModule],
  ['Rocket', RocketGlyph as IconModule],
  ['Bug', BugGlyph as IconModule],
  ['Shield', ShieldGlyph as IconModule],
  ['Lock', LockGlyph as IconModule],
  ['Unlock', UnlockGlyph as IconModule],
  ['Eye', EyeGlyph as IconModule],
  ['EyeOff', EyeOffGlyph as IconModule],
  ['Check', CheckGlyph as IconModule],
  ['X', XGlyph as IconModule],
  ['AlertTriangle', AlertTriangleGlyph as IconModule],
  ['AlertCircle', AlertCircleGlyph as IconModule],
  ['Info', InfoGlyph as IconModule],
  ['HelpCircle', HelpCircleGlyph as IconModule],
  ['MessageCircle', MessageCircleGlyph as IconModule],
  ['Mail', MailGlyph as IconModule],
  ['Phone', PhoneGlyph as IconModule],
  ['MapPin', MapPinGlyph as IconModule],
  ['Home', HomeGlyph as IconModule],
  ['Building', BuildingGlyph as IconModule],
  ['User', UserGlyph as IconModule],
  ['Users', UsersGlyph as IconModule],
  ['UserCheck', UserCheckGlyph as IconModule],
  ['Settings', SettingsGlyph as IconModule],
  ['Wrench', WrenchGlyph as IconModule],
  ['Hammer', HammerGlyph as IconModule],
  ['Cpu', CpuGlyph as IconModule],
  ['Database', DatabaseGlyph as IconModule],
  ['Server', ServerGlyph as IconModule],
  ['Cloud', CloudGlyph as IconModule],
  ['Wifi', WifiGlyph as IconModule],
  ['Globe', GlobeGlyph as IconModule],
  ['Link', LinkGlyph as IconModule],
  ['Paperclip', PaperclipGlyph as IconModule],
  ['File', FileGlyph as IconModule],
  ['FileText', FileTextGlyph as IconModule],
  ['Folder', FolderGlyph as IconModule],
  ['FolderOpen', FolderOpenGlyph as IconModule],
  ['Image', ImageGlyph as IconModule],
  ['Camera', CameraGlyph as IconModule],
  ['Video', VideoGlyph as IconModule],
  ['Music', MusicGlyph as IconModule],
  ['PlayCircle', PlayCircleGlyph as IconModule],
  ['PauseCircle', PauseCircleGlyph as IconModule],
  ['StopCircle', StopCircleGlyph as IconModule],
  ['BarChart', BarChartGlyph as IconModule],
  ['PieChart', PieChartGlyph as IconModule],
  ['TrendingUp', TrendingUpGlyph as IconModule],
  ['TrendingDown', TrendingDownGlyph as IconModule],
  ['Activity', ActivityGlyph as IconModule],
  ['DollarSign', DollarSignGlyph as IconModule],
  ['CreditCard', CreditCardGlyph as IconModule],
  ['ShoppingCart', ShoppingCartGlyph as IconModule],
  ['Package', PackageGlyph as IconModule],
  ['Truck', TruckGlyph as IconModule],
  ['Plane', PlaneGlyph as IconModule],
  ['Car', CarGlyph as IconModule],
  ['Bike', BikeGlyph as IconModule],
  ['Train', TrainGlyph as IconModule],
  ['Ship', ShipGlyph as IconModule],
  ['Sun', SunGlyph as IconModule],
  ['Moon', MoonGlyph as IconModule],
  ['CloudRain', CloudRainGlyph as IconModule],
  ['Snowflake', SnowflakeGlyph as IconModule],
  ['Droplets', DropletsGlyph as IconModule],
  ['TreePine', TreePineGlyph as IconModule],
  ['Leaf', LeafGlyph as IconModule],
  ['Flower2', Flower2Glyph as IconModule],
  ['Apple', AppleGlyph as IconModule],
  ['Coffee', CoffeeGlyph as IconModule],
  ['Utensils', UtensilsGlyph as IconModule],
  ['Wine', WineGlyph as IconModule],
  ['Cigarette', CigaretteGlyph as IconModule],
  ['Pill', PillGlyph as IconModule],
  ['Stethoscope', StethoscopeGlyph as IconModule],
  ['Headphones', HeadphonesGlyph as IconModule],
  ['Speaker', SpeakerGlyph as IconModule],
  ['Mic', MicGlyph as IconModule],
  ['Volume2', Volume2Glyph as IconModule],
  ['Radio', RadioGlyph as IconModule],
  ['Monitor', MonitorGlyph as IconModule],
  ['Smartphone', SmartphoneGlyph as IconModule],
  ['Tablet', TabletGlyph as IconModule],
  ['Watch', WatchGlyph as IconModule],
  ['Battery', BatteryGlyph as IconModule],
  ['Plug', PlugGlyph as IconModule],
  ['Printer', PrinterGlyph as IconModule],
  ['Scan', ScanGlyph as IconModule],
  ['QrCode', QrCodeGlyph as IconModule],
  ['Fingerprint', FingerprintGlyph as IconModule],
  ['Key', KeyGlyph as IconModule],
  ['Trash2', Trash2Glyph as IconModule],
  ['Archive', ArchiveGlyph as IconModule],
  ['Send', SendGlyph as IconModule],
  ['Download', DownloadGlyph as IconModule],
  ['Upload', UploadGlyph as IconModule],
  ['RefreshCw', RefreshCwGlyph as IconModule],
  ['RotateCcw', RotateCcwGlyph as IconModule],
  ['Copy', CopyGlyph as IconModule],
  ['Scissors', ScissorsGlyph as IconModule],
  ['PenTool', PenToolGlyph as IconModule],
  ['Brush', BrushGlyph as IconModule],
  ['Palette', PaletteGlyph as IconModule],
  ['Layers', LayersGlyph as IconModule],
  ['Layout', LayoutGlyph as IconModule],
];
